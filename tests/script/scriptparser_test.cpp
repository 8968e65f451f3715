#include <gtest/gtest.h>

#include "script/scriptparser.h"

TEST(ScriptParser, Smoke) {
  TScriptParser parser;
  EXPECT_EQ(parser.SearchCharEx(u')', u"a(b)c)d", 0, false), 6);
}
