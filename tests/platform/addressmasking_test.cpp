// Passwords in addresses are masked wherever an address is shown or logged.
#include "platform/addressmasking.h"

#include <gtest/gtest.h>

namespace pixmora::platform {
namespace {

TEST(AddressMasking, HidesThePasswordAndKeepsTheRest) {
  const struct {
    const char* Text;
    const char* Shown;
    const char* Why;
  } cases[] = {
      {"ftp://user:secret@example.org/a.txt", "ftp://user:***@example.org/a.txt", "plain"},
      {"File not found (ftp://u:p@h:2121/x -> ftp://u:p@h:2121/x)",
       "File not found (ftp://u:***@h:2121/x -> ftp://u:***@h:2121/x)", "twice in one text"},
      {"https://me:p@ss:w@rd@host", "https://me:***@host", "a password holding @ and :"},
      {"ftp://user@host/file", "ftp://user@host/file", "no password"},
      {"http://host:8080/mail@example", "http://host:8080/mail@example", "a port, @ in the path"},
      {"ftp://:only@host", "ftp://:***@host", "an empty user name"},
      {"no address: a:b@c", "no address: a:b@c", "not an address"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MaskPasswords(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Shown)) << c.Why;
}

}  // namespace
}  // namespace pixmora::platform
