// kurvana-plot's set and picture: the function file (and option file) checked and loaded onto a
// freshly powered-on PC as the program loads them, every fault refused with a message, and the
// graph screen drawn by the program's own code with its samples and drawing calls kept.
#include "tools/kurvana-plot/plot_tool.h"

#include <cstring>
#include <span>

#include "expr/expr.h"
#include "functions/function_file.h"
#include "functions/function_table.h"
#include "functions/option_file.h"
#include "functions/record_repair.h"
#include "graph/graph_screen.h"
#include "graph/graphics_mode.h"
#include "graph/axes.h"
#include "graph/plot.h"
#include "host/headless/headless_host.h"
#include "platform/cp865.h"
#include "platform/graphics/graphics.h"
#include "platform/keyboard_bios.h"
#include "tui/console.h"
#include "tui/text_mode.h"

namespace {

constexpr uint16_t kEscKeyWord = 0x011B;  // scan code 01h, character 1Bh

std::string checkSetup(const Bytes& file, const std::string& name) {
  if (file.size() < kOptionFileSize)
    return name + ": " + std::to_string(file.size()) + " bytes; an option file has " + std::to_string(kOptionFileSize);
  if (std::memcmp(file.data(), kOptionFileSignature, kOptionFileSignatureSize) != 0)
    return name + ": not an option file (its first 20 bytes are not the signature)";
  StandardSetup probe;
  standardSetupFromBytes(std::span<const uint8_t, kStandardSetupImageSize>(file.data() + kOptionFileSignatureSize,
                                                                           kStandardSetupImageSize),
                         probe);
  const int repaired = repairStandardSetup(probe);
  if (repaired > 0)
    return name + ": damaged: " + std::to_string(repaired) + " field(s) of the set-up hold values no dialog can produce";
  return "";
}

std::string checkFunctions(const Bytes& file, const std::string& name) {
  if (file.size() < kFunctionFileSize)
    return name + ": " + std::to_string(file.size()) + " bytes; a function file has " +
           std::to_string(kFunctionFileSize);
  if (std::memcmp(file.data(), kFunctionFileSignature, kFunctionFileSignatureSize) != 0)
    return name + ": not a function file (its first 22 bytes are not the signature)";
  for (int i = 0; i < kFunctionCount; ++i) {
    FunctionDef probe;
    functionDefFromBytes(std::span<const uint8_t, kFunctionDefImageSize>(
                             file.data() + kFunctionFileRecords + i * kFunctionDefImageSize, kFunctionDefImageSize),
                         probe);
    const int repaired = repairFunctionDef(probe, standardSetup);
    if (repaired > 0)
      return name + ": damaged: " + std::to_string(repaired) + " field(s) of " + functionLetter(i) +
             "(x) hold values no dialog can produce";
  }
  const int main = static_cast<int16_t>(file[kFunctionFileMain] | (file[kFunctionFileMain + 1] << 8));
  if (main < 0 || main >= kFunctionCount)
    return name + ": damaged: the main function's index " + std::to_string(main) + " is not 0 to 25";
  return "";
}

struct Observed {
  std::vector<CurveSample>* samples = nullptr;
  ExactGeometry* exact = nullptr;
};

void recordSample(const CurveSample& sample, void* context) {
  const Observed& o = *static_cast<const Observed*>(context);
  if (o.samples != nullptr) o.samples->push_back(sample);
  if (o.exact != nullptr) o.exact->samples.push_back({sample, graphicsRecording().size()});
}

// The coordinate system's line just recorded, with its exact ends.
void recordAxisLine(double x1, double y1, double x2, double y2, void* context) {
  ExactGeometry& exact = *static_cast<ExactGeometry*>(context);
  const size_t count = graphicsRecording().size();
  if (count > 0) exact.axis_lines.push_back({x1, y1, x2, y2, count - 1});
}

}  // namespace

std::string loadPlotSet(const PlotInput& input) {
  const AdapterProfile& profile = adapterProfile(input.adapter);
  machineReset(MachineConfig{input.adapter, static_cast<uint16_t>(profile.mono_text ? 7 : 3)});
  conInitialise();
  resetGraphModule();
  resetTextModeState();
  workingTextMode = profile.mono_text ? 7 : 3;
  for (int i = 0; i < kFunctionCount; ++i) freeCompiledExpr(i);
  functionTable = FunctionTable{};
  standardSetup = StandardSetup{};

  int16_t driver = 0;
  int16_t mode = 0;
  detectgraph(&driver, &mode);
  if (graphresult() != 0 || driver < 0) return std::string("the adapter ") + profile.name + " has no graphics mode";
  if (input.setup) {
    const std::string fault = checkSetup(*input.setup, input.setup_name);
    if (!fault.empty()) return fault;
    loadOptionFileImage(std::span<const uint8_t, kOptionFileSize>(input.setup->data(), kOptionFileSize));
  } else {
    applyBuiltInSetup();
  }
  standardSetup.graphDriver = driver;
  standardSetup.graphMode = mode;
  resetAllFunctions();

  const std::string fault = checkFunctions(input.functions, input.functions_name);
  if (!fault.empty()) return fault;
  loadFunctionFileImage(std::span<const uint8_t, kFunctionFileSize>(input.functions.data(), kFunctionFileSize));
  functionTable.modified = 0;
  // As the load dialog does: every text compiled, a to z; an empty one has no compiled form.
  for (int i = 0; i < kFunctionCount; ++i) {
    const char* text = functionTable.functions[i].text;
    const CompileStatus status = compileFunction(i, text, kVariableX);
    if (text[0] != '\0' && status != CompileOk)
      return input.functions_name + ": damaged: " + functionLetter(i) + "(x)=" + cp865::toUtf8(text) +
             " does not compile: " + cp865::toUtf8(compileStatusMessage(status));
  }
  return "";
}

GraphicsScreen drawPlot(HeadlessHost& host, bool cursor, std::vector<CurveSample>* samples,
                        std::vector<DrawCall>* calls, ExactGeometry* exact) {
  if (samples != nullptr) samples->clear();
  if (exact != nullptr) *exact = ExactGeometry{};
  Observed observed{samples, exact};
  setCurveSampleObserver(samples != nullptr || exact != nullptr ? recordSample : nullptr, &observed);
  setAxisLineObserver(exact != nullptr ? recordAxisLine : nullptr, exact);
  setGraphicsRecording(calls != nullptr || exact != nullptr);
  GraphicsScreen picture;
  if (!cursor) {
    enterGraphicsMode();
    checkGraphicsResult();
    drawGraphPicture();
    picture = graphicsScreen();
    if (calls != nullptr) *calls = graphicsRecording();
    leaveGraphicsMode();
  } else {
    // "GRAF" itself: the first key wait on the graph screen is the cursor's first blink (or, with
    // no curve to follow, its key read); the picture is taken there and Esc leaves.
    bool taken = false;
    host.setKeyWaitCheck([&] {
      if (taken || !graphicsScreen().active) return;
      picture = graphicsScreen();
      if (calls != nullptr) *calls = graphicsRecording();
      taken = true;
    });
    host.setOutOfKeysHandler([] { pushKeyWord(kEscKeyWord); });
    showGraphScreen();
    host.setKeyWaitCheck({});
    host.setOutOfKeysHandler({});
  }
  setCurveSampleObserver(nullptr, nullptr);
  setAxisLineObserver(nullptr, nullptr);
  setGraphicsRecording(false);
  picture.active = false;
  return picture;
}
