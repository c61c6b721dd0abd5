// Labels of the plot settings shared by the edit-function and standard set-up forms.
#include "dialogs/plot_settings_form.h"

#include "platform/cp865.h"
#include "tui/console.h"

namespace {

struct Label {
  int16_t column;
  int16_t row;
  const char* text;
};

// ORDER PLOT SETTINGS: inner column, row and text.
const Label kLabels[] = {
    {2, 3, "Vis invers?         :"},
    {2, 4, "Antall beregninger  :"},
    {2, 5, "X-koordinater - Fra :"},
    {18, 6, "Til :"},
    {18, 7, "Step:"},
    {2, 8, "Y-koordinater - Fra :"},
    {18, 9, "Til :"},
    {18, 10, "Step:"},
    {2, 11, "Ant. des. på enhet  :"_cp},
    {2, 12, "Koordinatsystem?    :"},
    {2, 13, "Enhetsmerker?       :"},
    {2, 14, "Enhetstall?         :"},
};

}  // namespace

void writePlotSettingLabels() {
  for (const Label& label : kLabels) {
    conGoto(label.column, label.row);
    conPutString(label.text);
  }
}
