// The plot settings that the edit-function form and the standard set-up form share: the same
// labels on inner rows 3 to 14 and the same twelve fields in the same order, on a FunctionDef or
// on the StandardSetup (both records name these fields alike).
#pragma once

#include <cstdint>

#include "tui/forms.h"

// Writes the labels of inner rows 3 to 14 into the current window.
void writePlotSettingLabels();

// The custom field's width that selects the colour kind (any width of 0 or more is a number).
inline constexpr int16_t kColourFieldWidth = -1;
inline constexpr int16_t kNumberFieldWidth = 10;

// ORDER PLOT SETTINGS: the fields of inner rows 3 to 14 at column 24, in form order; the
// labels in writePlotSettingLabels stand on the same rows.
template <class Record>
void addPlotSettingFields(Record& r) {
  formAddField(24, 3, kFieldEditable, &r.showInverse, FieldYesNo, 0);
  formAddField(24, 4, kFieldEditable, &r.computations, FieldInt, 5);
  formAddField(24, 5, kFieldEditable, &r.xFrom, FieldCustom, kNumberFieldWidth);
  formAddField(24, 6, kFieldEditable, &r.xTo, FieldCustom, kNumberFieldWidth);
  formAddField(24, 7, kFieldEditable, &r.xStep, FieldCustom, kNumberFieldWidth);
  formAddField(24, 8, kFieldEditable, &r.yFrom, FieldCustom, kNumberFieldWidth);
  formAddField(24, 9, kFieldEditable, &r.yTo, FieldCustom, kNumberFieldWidth);
  formAddField(24, 10, kFieldEditable, &r.yStep, FieldCustom, kNumberFieldWidth);
  formAddField(24, 11, kFieldEditable, &r.unitDecimals, FieldInt, 2);
  formAddField(24, 12, kFieldEditable, &r.showAxes, FieldYesNo, 0);
  formAddField(24, 13, kFieldEditable, &r.showUnitMarks, FieldYesNo, 0);
  formAddField(24, 14, kFieldEditable, &r.showUnitNumbers, FieldYesNo, 0);
}
