// Math error trapping: mathFaultFlag and the substitute values for each kind of math error. The
// operations that detect the errors live in the evaluator; this file only decides what they yield.
#include "expr/expr.h"

int16_t mathFaultFlag = 0;

int16_t handleMathFault(MathFaultRecord& record) {
  mathFaultFlag = 1;
  switch (record.kind) {
    case MathFaultKind::Domain:
      record.result = 0;
      break;
    case MathFaultKind::Overflow:
      record.result = 1e20;  // whatever the sign of the true result
      break;
    case MathFaultKind::Underflow:
    case MathFaultKind::TotalLoss:
      record.result = 1e-20;
      break;
    case MathFaultKind::Singularity:
    case MathFaultKind::PartialLoss:
    default:
      break;  // the operation's proposed result stands
  }
  return 1;  // handled: nothing is printed and no error code is kept anywhere else
}
