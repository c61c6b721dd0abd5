// The first compile pass: checks the characters and names of an expression text and rewrites it
// into the intermediate text the parser reads. Also owns the compile status messages. Keeps no
// state between calls.
#include <cstring>

#include "expr/char_class.h"
#include "expr/expr.h"
#include "expr/operations.h"
#include "platform/cp865.h"

const char* compileStatusMessage(int status) {
  switch (status) {
    case NameTooLong: return "For langt symbol angitt"_cp;
    case UnknownName: return "Ukjent symbol angitt"_cp;
    case UnbalancedParentheses: return "Ubalanserte parenteser"_cp;
    case UnknownCharacter: return "Ukjent tegn angitt"_cp;
    case MissingParentheses: return "Funksjoner må ha parenteser"_cp;
    case OutOfMemory: return "Ikke nok minne"_cp;
    case ExpressionError: return "Feil i uttrykket"_cp;
    default: return "";
  }
}

namespace {

constexpr int kNameMax = 20;  // a name this long is refused

char* writeIndex(char* out, int index) {
  if (index >= 10) *out++ = static_cast<char>('0' + index / 10);
  *out++ = static_cast<char>('0' + index % 10);
  return out;
}

const char* skipBlanks(const char* p) {
  while (isBlank(*p)) ++p;
  return p;
}

}  // namespace

CompileStatus tokenizeExpression(const char* text, char* output) {
  char* out = output;
  if (text == nullptr) {
    *out = '\0';
    return ExpressionError;
  }
  CompileStatus status = CompileOk;
  int depth = 0;
  bool digitsAfterVariable = false;
  const char* p = text;
  for (;;) {
    p = skipBlanks(p);
    if (isLetter(*p)) {
      // A name is letters only. Letters past the twentieth still belong to it, so that a long
      // name is refused as too long rather than as a letter standing after a name.
      char name[kNameMax + 1] = {};
      int length = 0;
      while (isLetter(*p)) {
        if (length < kNameMax) name[length++] = upperCase(*p);
        ++p;
      }
      p = skipBlanks(p);
      if (length == kNameMax) {
        status = NameTooLong;
      } else if (length == 1) {
        // One letter: a call when "(" follows, otherwise a variable. Calls are not checked
        // against the function table; any letter may be called, also the one being compiled.
        if (*p == '(') {
          *out++ = 'u';
        } else {
          *out++ = 'v';
          // Digits after a variable would run into its index in the intermediate text («x2»
          // would read as variable 232, «c5» as z), so such a text is refused as malformed.
          // That is an error of form: the scan goes on, and any error of its own it still
          // finds in the text («x2%», «(x2») is the one reported.
          if (isDigit(*p)) digitsAfterVariable = true;
        }
        out = writeIndex(out, name[0] - 'A');
      } else {
        int found = -1;
        for (int i = 0; i < kBuiltinCount && found < 0; ++i)  // ORDER BUILTINS
          if (std::strcmp(name, builtinNames[i]) == 0) found = i;
        if (found < 0) status = UnknownName;
        if (*p != '(') status = MissingParentheses;
        if (status == CompileOk) {
          *out++ = 's';
          out = writeIndex(out, found);
        }
      }
    }
    const char c = *p;
    if (isDigit(c) || c == '.' || exprops::isOperatorChar(c)) {
      *out++ = c;
    } else if (c == '(') {
      ++depth;
      *out++ = c;
    } else if (c == ')') {
      if (--depth < 0) status = UnbalancedParentheses;
      *out++ = c;
    } else if (c != '\0') {
      status = UnknownCharacter;  // replaces whatever the name set: the scan stops here
    }
    if (c == '\0' || status != CompileOk) break;
    ++p;
  }
  *out = '\0';
  if (status == CompileOk && depth != 0) status = UnbalancedParentheses;
  if (status == CompileOk && digitsAfterVariable) status = ExpressionError;
  return status;
}
