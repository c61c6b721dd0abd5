// The headless side of the window host's end-to-end helpers (window_e2e.h): the program run on
// the headless host in a process of its own, from power-on, for the pictures at every key wait and
// the files and printout a window session must give; the key scripts those runs take.
#include "window_e2e.h"

#ifdef KURVANA_BIN

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "../graph_screen_phases.h"
#include "host/headless/headless_host.h"
#include "shell/kurvana_main.h"

namespace window_e2e {

std::vector<ScriptKey> textKeys(std::string_view text) {
  std::vector<ScriptKey> keys;
  for (const char c : text) keys.push_back({charKey(static_cast<uint8_t>(c))});
  return keys;
}

std::vector<ScriptKey> operator+(std::vector<ScriptKey> a, const std::vector<ScriptKey>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

HeadlessRun headlessRun(const std::vector<ScriptKey>& keys, const MachineConfig& config, const fs::path& dir) {
  const fs::path result = dir / "headless-run.bin";
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    machineReset(config);
    HeadlessHost host;
    for (const ScriptKey& k : keys) k.after_ms != 0 ? host.addKeyAfter(k.word, k.after_ms) : host.addKey(k.word);
    GraphScreenPhases phases;
    std::vector<std::vector<Picture>> waits;
    host.setDelayHook([&](uint32_t) { phases.look(); });
    host.setKeyWaitCheck([&] {
      phases.look();
      waits.push_back(graphicsScreen().active ? phases.pictures() : textPictures());
    });
    host.setOutOfKeysHandler([&] {
      std::fprintf(stderr, "the key script ended early at key wait %d:\n%s", host.keyWaits(), screenDump().c_str());
      _exit(1);
    });
    host.setExitHook([&](int code) {
      std::fprintf(stderr, "the program ended with %d at key wait %d:\n%s", code, host.keyWaits(), screenDump().c_str());
    });
    kurvanaMain();
    std::ofstream out(result, std::ios::binary);
    auto put = [&](uint64_t v) { out.write(reinterpret_cast<const char*>(&v), sizeof v); };
    put(waits.size());
    for (const auto& pictures : waits) {
      put(pictures.size());
      for (const Picture& p : pictures) {
        put(static_cast<uint64_t>(p.width_px));
        put(static_cast<uint64_t>(p.height_px));
        out.write(reinterpret_cast<const char*>(p.pixels.data()), static_cast<std::streamsize>(p.pixels.size() * 4));
      }
    }
    put(host.printerOutput().size());
    out << host.printerOutput();
    out.close();
    _exit(out ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  HeadlessRun run;
  std::ifstream in(result, std::ios::binary);
  auto get = [&] {
    uint64_t v = 0;
    in.read(reinterpret_cast<char*>(&v), sizeof v);
    return in ? v : 0;
  };
  run.waits.resize(get());
  for (auto& pictures : run.waits) {
    pictures.resize(get());
    for (Picture& p : pictures) {
      p.width_px = static_cast<int>(get());
      p.height_px = static_cast<int>(get());
      p.pixels.resize(static_cast<std::size_t>(p.width_px) * static_cast<std::size_t>(p.height_px));
      in.read(reinterpret_cast<char*>(p.pixels.data()), static_cast<std::streamsize>(p.pixels.size() * 4));
    }
  }
  run.printer.resize(get());
  in.read(run.printer.data(), static_cast<std::streamsize>(run.printer.size()));
  if (!in || !WIFEXITED(status) || WEXITSTATUS(status) != 0) run = HeadlessRun{};
  fs::remove(result);
  return run;
}

std::string savedByTheProgram(const std::vector<ScriptKey>& keys, const std::string& file) {
  const e2e::TempDir dir("window-e2e-save");
  headlessRun(textKeys(" ") + keys, MachineConfig{}, dir.path);
  return fileBytes(dir.path / file);
}

const std::vector<ScriptKey> kDefineSin =
    textKeys("r") + std::vector<ScriptKey>{{kReturn}} + textKeys("SIN(x)") + std::vector<ScriptKey>{{kPgDn}};
const std::vector<ScriptKey> kDefineGraphAndLeaveUnsaved =
    textKeys(" ") + kDefineSin + textKeys("g") + std::vector<ScriptKey>{{kEsc, kGraphKeyMs}} + textKeys("an");

void defineSine(Program& program) {
  program.keys("space r Return");
  program.type("SIN(x)");
  program.keys("Next");
}

std::vector<std::vector<Picture>> headlessScreens(std::initializer_list<uint16_t> keys, std::vector<int> waits) {
  std::vector<ScriptKey> script;
  for (const uint16_t k : keys) script.push_back({k});
  TempDir dir;
  const HeadlessRun run = headlessRun(script, MachineConfig{}, dir.path);
  std::vector<std::vector<Picture>> screens(waits.size());
  for (std::size_t i = 0; i < waits.size(); ++i)
    if (waits[i] >= 1 && static_cast<std::size_t>(waits[i]) <= run.waits.size()) screens[i] = run.waits[waits[i] - 1];
  return screens;
}

}  // namespace window_e2e

#endif
