// The form table, drawing a field and the form editor's navigation loop.
#include "tui/forms.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tui/cell_text.h"
#include "tui/click_regions.h"
#include "tui/console.h"
#include "tui/line_editor.h"
#include "tui/screen.h"
#include "tui/typed_fields.h"

namespace {

struct FormState {
  FormField table[kFormTableSize];
  int16_t count = 0;
  int16_t redrawAll = 1;
  CustomFieldEdit customEdit = nullptr;
  CustomFieldDisplay customDisplay = nullptr;
};

FormState g_form;

// The fields of a table up to its end marker.
int fieldsBefore(const FormField* table, int count) {
  int n = 0;
  while (n < count && table[n].type > 0) ++n;
  return n;
}

ConsoleInfo consoleNow() {
  ConsoleInfo info;
  conGetInfo(&info);
  return info;
}

// Whether the field's first cell lies inside the console window (conGoto would otherwise leave the
// cursor wherever it was and the field would be drawn or edited there).
bool placeable(const FormField& f, const ConsoleInfo& w) {
  return f.column >= 1 && f.row >= 1 && f.column <= w.windowRight - w.windowLeft + 1 &&
         f.row <= w.windowBottom - w.windowTop + 1;
}

// `count` cells of `text` (blanks when null) laid out from the field's first cell in rows that end
// at the window's right edge and start under the first cell, as the line editor shows a field;
// rows below the window are dropped.
void layOut(const FormField& f, const ConsoleInfo& w, const char* text, int count, uint8_t attr) {
  const int left = w.windowLeft + f.column - 1;
  const int top = w.windowTop + f.row - 1;
  const int rowWidth = w.windowRight - left + 1;
  directVideoRefresh();
  for (int p = 0; p < count; ++p) {
    const int y = top + p / rowWidth;
    if (y > w.windowBottom) break;
    putCell(static_cast<int16_t>(left + p % rowWidth), static_cast<int16_t>(y),
            text != nullptr ? static_cast<uint8_t>(text[p]) : ' ', attr);
  }
}

void drawEntry(const FormField& f) {
  const ConsoleInfo w = consoleNow();
  if (!placeable(f, w)) return;
  layOut(f, w, nullptr, f.width, w.attribute);
  conGoto(f.column, f.row);
  if (f.value == nullptr && f.type != FieldCustom) return;
  char buffer[kDoubleFieldMax + 1] = {};
  switch (f.type) {
    case FieldText: {
      const char* text = static_cast<const char*>(f.value);
      layOut(f, w, text, static_cast<int>(strnlen(text, static_cast<std::size_t>(std::max<int>(f.width, 0)))),
             w.attribute);
      break;
    }
    case FieldInt:
      std::snprintf(buffer, kNumberFieldMax + 1, "%*d", std::clamp<int>(f.width, 0, kNumberFieldMax),
                    *static_cast<const int16_t*>(f.value));
      putTextAtCursor(buffer);
      break;
    case FieldLong:
      std::snprintf(buffer, kNumberFieldMax + 1, "%*ld", std::clamp<int>(f.width, 0, kNumberFieldMax),
                    static_cast<long>(*static_cast<const int32_t*>(f.value)));
      putTextAtCursor(buffer);
      break;
    case FieldFloat:
      showFloat(static_cast<const float*>(f.value), f.width);
      break;
    case FieldDouble:
      showDouble(static_cast<const double*>(f.value), f.width);
      break;
    case FieldMaleFemale:
      putTextAtCursor(*static_cast<const int16_t*>(f.value) != 0 ? kMaleText : kFemaleText);
      break;
    case FieldYesNo:
      putTextAtCursor(*static_cast<const int16_t*>(f.value) != 0 ? kYesText : kNoText);
      break;
    case FieldCustom:
      if (g_form.customDisplay != nullptr) g_form.customDisplay(f.value, f.width);
      break;
    default:
      break;
  }
}

// Edits one field with the editor of its type. 0 when it cannot be edited where it stands.
KeyCode editEntry(const FormField& f) {
  if (!placeable(f, consoleNow())) return 0;
  conGoto(f.column, f.row);
  const uint8_t attr = inputFieldAttr();
  switch (f.type) {
    case FieldText: return editLine(static_cast<char*>(f.value), f.width, attr, 1, 0);
    case FieldInt: return editIntField(static_cast<int16_t*>(f.value), f.width, attr, 1, 0);
    case FieldFloat: return editFloatField(static_cast<float*>(f.value), f.width, attr, 1, 0);
    case FieldMaleFemale: return editMaleFemaleField(static_cast<int16_t*>(f.value), attr, 1, 0);
    case FieldYesNo: return editYesNoField(static_cast<int16_t*>(f.value), attr, 1, 0);
    case FieldLong: return editLongField(static_cast<int32_t*>(f.value), f.width, attr, 1, 0);
    case FieldCustom:
      return g_form.customEdit != nullptr ? g_form.customEdit(f.value, f.width, attr, 1, 0) : 0;
    case FieldDouble: return editDoubleField(static_cast<double*>(f.value), f.width, attr, 1, 0);
    default: return 0;
  }
}

// The cells a field shows its value in: its width, the answer's width for the choice fields and,
// for a custom field without a width, the rest of its row.
int shownCells(const FormField& f, const ConsoleInfo& w) {
  if (f.type == FieldYesNo) return static_cast<int>(std::strlen(kYesText));
  if (f.type == FieldMaleFemale) return static_cast<int>(std::strlen(kMaleText));
  if (f.width > 0) return f.width;
  return w.windowRight - (w.windowLeft + f.column - 1) + 1;
}

// A click on an editable field that can stand where it is moves the form there; -1 when it has
// no region.
int16_t addFieldRegion(const FormField& f, const ConsoleInfo& w) {
  if (f.mode != kFieldEditable || !placeable(f, w)) return -1;
  const int left = w.windowLeft + f.column - 1;
  const int top = w.windowTop + f.row - 1;
  const int rowWidth = w.windowRight - left + 1;
  const int cells = std::max(shownCells(f, w), 1);
  const int bottom = std::min<int>(top + (cells + rowWidth - 1) / rowWidth - 1, w.windowBottom);
  return addClickRegion(static_cast<int16_t>(left), static_cast<int16_t>(top),
                        static_cast<int16_t>(left + std::min(cells, rowWidth) - 1), static_cast<int16_t>(bottom),
                        kKeyPointer);
}

}  // namespace

void formReset() {
  g_form.count = 0;
  g_form.table[0].type = -1;
}

int16_t formAddField(int16_t column, int16_t row, int16_t mode, void* value, int16_t type, int16_t width) {
  if (g_form.count >= kFormMaxFields) return 0;
  g_form.table[g_form.count] = FormField{column, row, mode, type, width, value};
  ++g_form.count;
  g_form.table[g_form.count].type = 0;
  return 1;
}

int16_t formFieldCount() { return g_form.count; }

void formSetRedrawAll(int16_t on) { g_form.redrawAll = on != 0 ? 1 : 0; }

void formSetCustomType(CustomFieldEdit edit, CustomFieldDisplay display) {
  g_form.customEdit = edit;
  g_form.customDisplay = display;
}

void drawField(int16_t index) {
  if (index < 0 || index >= fieldsBefore(g_form.table, g_form.count)) return;
  drawEntry(g_form.table[index]);
}

KeyCode runForm(int16_t start) {
  // The form's own copy; the table is free at once for a form opened from inside this one.
  FormField fields[kFormTableSize];
  const int count = fieldsBefore(g_form.table, g_form.count);
  std::copy(g_form.table, g_form.table + count, fields);
  formReset();

  for (int k = 0; k < count; ++k) drawEntry(fields[k]);
  const int16_t mark = clickRegionMark();
  int16_t regions[kFormTableSize] = {};
  const ConsoleInfo window = consoleNow();
  for (int k = 0; k < count; ++k) regions[k] = addFieldRegion(fields[k], window);
  int i = std::max<int>(start, 0);
  KeyCode result = 0;
  bool done = false;
  while (i < count && !done) {
    if (g_form.redrawAll != 0)
      for (int k = 0; k < count; ++k)
        if (fields[k].mode > kFieldShown) drawEntry(fields[k]);
    while (i < count && fields[i].mode != kFieldEditable) ++i;
    if (i >= count) break;
    result = editEntry(fields[i]);
    switch (result) {
      case 0:  // the field cannot be edited: offering it again would return 0 again at once
      case kKeyPgDn:
      case kKeyEsc:
        done = true;
        break;
      case kKeyPgUp:
        i = 0;
        break;
      case kKeyDown:
      case kKeyReturn:
        ++i;
        break;
      case kKeyUp:
        --i;
        while (i > 0 && fields[i].mode == kFieldShown) --i;
        i = std::max(i, 0);
        break;
      case kKeyPointer:  // a click on a field: that one next, whose editor answers the click too
        for (int k = 0; k < count; ++k)
          if (regions[k] >= 0 && regions[k] == lastClick().region) {
            i = k;
            repeatLastClick();
          }
        break;
      default:
        break;
    }
  }
  dropClickRegions(mark);
  formReset();
  return result;
}

void resetForms() {
  g_form = FormState{};
  formReset();
}
