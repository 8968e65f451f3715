#include "../support/scriptfixture.h"

namespace {

class StringBuiltins : public ScriptFixture {};

TEST_F(StringBuiltins, CopyClampsStartAndCountAndReadsNumbersSoFar) {
  Check({
      {u"%Str.Copy(abcdef,0,3)", u"abc"},
      {u"%Str.Copy(abcdef,5,10)", u"ef"},
      {u"%Str.Copy(abcdef,2,2)", u"bc"},
      {u"%Str.Copy(abcdef,-4,2)", u"ab"},
      {u"%Str.Copy(abcdef,7,1)", u""},
      {u"%Str.Copy(abcdef,2,0)", u""},
      {u"%Str.Copy(abcdef,2,-1)", u""},
      {u"%Str.Copy(abcdef,$3,2)", u"cd"},   // hexadecimal start
      {u"%Str.Copy(abcdef,2x,3)", u"bcd"},  // value read so far: 2
      {u"%Str.Copy(abcdef,-3z,2)", u"cd"},  // without the sign: 3
      {u"%Str.Copy(abcdef,abc,2)", u"ab"},  // nothing read: 0, counts as 1
      {u"%Str.Copy(abcdef,2,2147483647)", u"bcdef"},
      {u"%Str.Copy('a, b',2,2)", u", "},  // the comma inside the string is text
      {u"%Str.Copy(%Str.Copy(abcdef,2,4),2,2)", u"cd"},
      {u"%Str.Copy(abcdef,%Math.Add(1,1),%Math.Add(1,2))", u"bcd"},
  });
}

TEST_F(StringBuiltins, PosLengthTrimAndCharacterCodes) {
  Check({
      {u"%Str.Pos(cd,abcdcd)", u"3"},
      {u"%Str.Pos(x,abc)", u"0"},
      {u"%Str.Pos('',abc)", u"0"},
      {u"%Str.Pos(B,abc)", u"0"},  // case-sensitive
      {u"%Str.Length('a b')", u"3"},
      {u"%Str.Length('')", u"0"},
      {u"%Str.Length(%Str.Copy(abcdef,1,4))", u"4"},  // the nested commas do not split
      {u"%Str.Length(a,b)", u"3"},                    // the last argument is the rest
      {u"%Str.Length('\U0001F600')", u"2"},           // UTF-16 code units
      {u"%Str.Trim(' \t a b \r\n')", u"a b"},
      {u"%Str.Trim('   ')", u""},
      {u"%Convert.ToByte(A)", u"65"},
      {u"%Convert.ToByte('')", u"0"},
      {u"%Convert.ToByte('\u20ACx')", u"8364"},
      {u"%Convert.ToChar(65)", u"A"},
      {u"%Convert.ToChar($41)", u"A"},
      {u"%Convert.ToChar(65601)", u"A"},  // low 16 bits of 65536 + 65
      {u"%Convert.ToChar(66abc)", u"B"},  // value read so far
      {u"%Convert.ToChar(8364)", u"\u20AC"},
  });
  EXPECT_EQ(Eval("%Convert.ToChar(0)"), QString(QChar(0)));
}

TEST_F(StringBuiltins, CaseMappingTouchesOnlyAsciiLettersAndEndsAtNull) {
  Check({
      {u"%Str.Upper('abc xyz 09')", u"ABC XYZ 09"},
      {u"%Str.Upper('\u00E4\u00E9\u00DF')", u"\u00E4\u00E9\u00DF"},
      {u"%Str.Lower('ABC Xyz \u00C4')", u"abc xyz \u00C4"},
  });
  EXPECT_EQ(Eval("%Str.Upper(%Str.Copy(ab,1,1)%Convert.ToChar(0)cd)"), "A");
  EXPECT_EQ(Eval("%Str.Lower(AB%Convert.ToChar(0)CD)"), "ab");
}

TEST_F(StringBuiltins, ReplaceWithFlagsTakenAsWritten) {
  DefineVariable("flags", "ReplaceAll");
  Check({
      {u"%Str.Replace(aAa,a,x)", u"xAa"},
      {u"%Str.Replace(aAa,a,x,ReplaceAll)", u"xAx"},
      {u"%Str.Replace(aAa,a,x,ReplaceAll IgnoreCase)", u"xxx"},
      {u"%Str.Replace(aAa,a,x,'IgnoreCase+ReplaceAll')", u"xxx"},
      {u"%Str.Replace(aAa,A,x,IgnoreCase)", u"xAa"},
      {u"%Str.Replace(aAa,a,x,replaceall)", u"xAa"},      // flag names are case-sensitive
      {u"%Str.Replace(aAa,a,x,%flags())", u"xAa"},        // not evaluated
      {u"%Str.Replace(aaa,a,aa,ReplaceAll)", u"aaaaaa"},  // goes on after each insertion
      {u"%Str.Replace(abab,ab,'',ReplaceAll)", u""},
      {u"%Str.Replace(abc,'',x,ReplaceAll)", u"abc"},
      {u"%Str.Replace(abc,z,x)", u"abc"},
      {u"%Str.Replace('\u00E4b\u00C4',\u00C4,x,IgnoreCase ReplaceAll)", u"xbx"},
  });
}

TEST_F(StringBuiltins, AsTimePadsRunsAndReplacesEveryUnitLetter) {
  const QString hms = QString::number(3600000 + 2 * 60000 + 3 * 1000 + 4);
  const QString all = QString::number(86400000 + 3600000 + 60000 + 1000 + 1);
  EXPECT_EQ(Eval("%Convert.AsTime(" + hms + ",'hh:mm:ss')"), "01:02:03");
  EXPECT_EQ(Eval("%Convert.AsTime(" + all + ",'d:hh:mm:ss.nnn')"), "1:01:01:01.001");
  Check({
      {u"%Convert.AsTime(abc,'hh:mm')", u""},
      {u"%Convert.AsTime('',hh)", u""},
      {u"%Convert.AsTime(0,'hh:mm')", u"00:00"},
      {u"%Convert.AsTime(3723004,'h:m:s.n')", u"1:2:3.4"},
      {u"%Convert.AsTime(3723004,'hhh h')", u"001 001"},  // the padding stays
      {u"%Convert.AsTime(3723004,'h hhh')", u"001 001"},
      {u"%Convert.AsTime(3723004,'min H')", u"2i4 H"},  // inside words; upper case kept
      {u"%Convert.AsTime(90061001,'dd')", u"01"},
      {u"%Convert.AsTime($3E8,s)", u"1"},                       // hexadecimal milliseconds
      {u"%Convert.AsTime(-1,'d h m s n')", u"49 17 2 47 295"},  // wraps at 2^32
      {u"%Convert.AsTime(4294967296,'s n')", u"0 0"},
      {u"%Convert.AsTime(9223372036854775808,s)", u""},  // beyond 64 bits
      {u"%Convert.AsTime(12x,s)", u""},
      {u"%Convert.AsTime(%Math.Mul(1000,61),'m:ss')", u"1:01"},
  });
}

TEST_F(StringBuiltins, FollowTheCallContract) {
  // The call and its ")" are consumed; the text behind goes on as usual.
  EXPECT_EQ(Eval("<%Str.Length(abc)>%Str.Pos(b,abc)"), "<3>2");
  // Each evaluated argument followed by a comma moves the position one further;
  // afterwards it stands just behind the call.
  const QString script = "%Str.Replace(a,b,c,d)x";
  EXPECT_EQ(Eval(script), "ax");
  EXPECT_EQ(fEngine.Interpreter().ErrorPosition, uint32_t(script.size() + 1));
  // No built-in of the family reports script errors.
  fEngine.Interpreter().ScriptErrorList.clear();
  Eval("%Str.Copy(x,y,z)%Convert.AsTime(q,r)%Convert.ToChar(w)", true);
  EXPECT_TRUE(fEngine.Interpreter().ScriptErrorList.isEmpty());
}

}  // namespace
