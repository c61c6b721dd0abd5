// The tokenizer's intermediate text and status codes, and the compile status messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expr/expr.h"

namespace {

struct TokenCase {
  std::string text;
  int status;
  const char* intermediate;  // checked only when status is 0
};

std::string tokenize(const std::string& text, int& status) {
  std::vector<char> out(text.size() * 4 + 1, '#');
  status = tokenizeExpression(text.c_str(), out.data());
  return out.data();
}

}  // namespace

// Names become marks with decimal indices, blanks vanish, and every rule of the scan gives its
// code, including which code wins when several apply.
TEST(Tokenizer, IntermediateTextAndStatus) {
  const std::string name19(19, 'q'), name20(20, 'q'), name25(25, 'q');
  const std::vector<TokenCase> cases = {
      {"2*sin(x) + f(x^2)", 0, "2*s9(v23)+u5(v23^2)"},
      {"sin(X)", 0, "s9(v23)"},
      {"SIN(x)", 0, "s9(v23)"},
      {"Sin (x)", 0, "s9(v23)"},
      {"f (x)", 0, "u5(v23)"},
      {"x(2)", 0, "u23(2)"},
      {"a(x)+z(x)-NEG(y)", 0, "u0(v23)+u25(v23)-s14(v24)"},
      {"abs(acos(asin(atan(cos(cosh(exp(ln(x))))))))", 0, "s0(s1(s2(s3(s4(s5(s6(s7(v23))))))))"},
      {"log(sinh(sqrt(tan(tanh(x)))))", 0, "s8(s10(s11(s12(s13(v23)))))"},
      {"1 000", 0, "1000"},
      {"2 .5", 0, "2.5"},
      {"\tx\n+\r1\v*\f2", 0, "v23+1*2"},
      {"   ", 0, ""},
      {"", 0, ""},
      {"2x", 0, "2v23"},
      {"xy", 5, nullptr},
      {"xy(1)", 2, nullptr},
      {"sinx", 5, nullptr},
      {"SIN 2", 5, nullptr},
      {"SIN", 5, nullptr},
      {"PI", 5, nullptr},
      {"SIN x", 4, nullptr},
      {"x y", 4, nullptr},
      {"sin%x", 4, nullptr},
      {"(x%2)", 4, nullptr},
      {"x^2 % 3", 4, nullptr},
      {"2,5", 4, nullptr},
      {"\x91", 4, nullptr},  // æ in code page 865
      {"x)", 3, nullptr},
      {")(x", 3, nullptr},
      {"((x)", 3, nullptr},
      {"(xy", 5, nullptr},
      {"xy)", 3, nullptr},   // the ")" after the name is still classified, and 3 replaces 5
      {"sin)", 3, nullptr},
      {"qq(x", 2, nullptr},  // the scan stopped: no test for the open "("
      {name19, 5, nullptr},
      {name19 + "(x)", 2, nullptr},
      {name20, 1, nullptr},
      {name20 + "(x)", 1, nullptr},
      {name25 + "(x)", 1, nullptr},
      {name25 + " y", 4, nullptr},
      // A variable run into digits is refused: its index would swallow them.
      {"x2", 7, nullptr},
      {"x 2", 7, nullptr},
      {"a1+1", 7, nullptr},
      {"2*c5", 7, nullptr},
      // ...but as an error of form: every error the scan finds itself, later in the text or at
      // its end, comes first.
      {"x2%3", 4, nullptr},
      {"(x2", 3, nullptr},
      {"x2)", 3, nullptr},
      {"x2+sin", 5, nullptr},
      {"x2+qq(x)", 2, nullptr},
      {"x 2,5", 4, nullptr},
      {"x.5", 0, "v23.5"},  // a point cannot join an index; the parser stops before it
  };
  for (const TokenCase& c : cases) {
    int status = -1;
    const std::string out = tokenize(c.text, status);
    EXPECT_EQ(status, c.status) << "«" << c.text << "»";
    if (c.status == 0 && status == 0) {
      EXPECT_EQ(out, c.intermediate) << "«" << c.text << "»";
    }
  }
}

// The output is terminated even when the scan stops early, and never grows beyond three bytes per
// input byte: the worst case is a text of one-letter variables and operators.
TEST(Tokenizer, OutputStaysWithinThreeBytesPerInputByte) {
  for (const std::string text : {"x+x+x+x+x+x", "x(x(x(x)))", "zz(x)", "x%", ")"}) {
    std::vector<char> out(text.size() * 3 + 1 + 8, '#');
    tokenizeExpression(text.c_str(), out.data());
    const std::string written = out.data();
    EXPECT_LE(written.size(), text.size() * 3) << text;
    for (std::size_t i = text.size() * 3 + 1; i < out.size(); ++i) EXPECT_EQ(out[i], '#') << text;
  }
}

// The error window's texts are exact code page 865 bytes (å is 0x86); success has none.
TEST(CompileStatusMessages, ExactTexts) {
  EXPECT_STREQ(compileStatusMessage(CompileOk), "");
  EXPECT_STREQ(compileStatusMessage(NameTooLong), "For langt symbol angitt");
  EXPECT_STREQ(compileStatusMessage(UnknownName), "Ukjent symbol angitt");
  EXPECT_STREQ(compileStatusMessage(UnbalancedParentheses), "Ubalanserte parenteser");
  EXPECT_STREQ(compileStatusMessage(UnknownCharacter), "Ukjent tegn angitt");
  EXPECT_STREQ(compileStatusMessage(MissingParentheses), "Funksjoner m\x86 ha parenteser");
  EXPECT_STREQ(compileStatusMessage(OutOfMemory), "Ikke nok minne");
  EXPECT_STREQ(compileStatusMessage(ExpressionError), "Feil i uttrykket");
  EXPECT_STREQ(compileStatusMessage(8), "");
  EXPECT_STREQ(compileStatusMessage(-1), "");
}

// The built-in table's order is what compiled forms store.
TEST(BuiltinNames, IndexOrder) {
  const char* expected[] = {"ABS", "ACOS", "ASIN", "ATAN", "COS",  "COSH", "EXP", "LN",
                            "LOG", "SIN",  "SINH", "SQRT", "TAN",  "TANH", "NEG"};
  for (int i = 0; i < kBuiltinCount; ++i) EXPECT_STREQ(builtinNames[i], expected[i]) << i;
}
