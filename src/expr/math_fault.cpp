// Math error trapping: mathFaultFlag and the substitute values for each kind of math error. The
// operations that detect the errors live in the evaluator; this file and
// mathFaultSubstitute decide what they yield.
#include "expr/expr.h"

int16_t mathFaultFlag = 0;

int16_t handleMathFault(MathFaultRecord& record) {
  mathFaultFlag = 1;
  record.result = mathFaultSubstitute(record.kind, record.result);
  return 1;  // handled: nothing is printed and no error code is kept anywhere else
}
