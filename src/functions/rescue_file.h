// The last save when the program is ended from outside with unsaved functions: the set goes into
// a new function file that the load dialog lists, never over an existing file.
#pragma once

#include <string>

struct RescueSave {
  enum Result { NothingToSave, Saved, Failed } result = NothingToSave;
  std::string file_name;  // code page 865, when saved
};

// The names tried, in order: REDNING.FNK, REDNING1.FNK to REDNING9.FNK, REDNIN10.FNK and so on up
// to REDNI999.FNK. `attempt` 0 is the first; empty past the last.
std::string rescueFileName(int attempt);

// When `modified` is set: writes the set under the first name that no file has (in any case)
// and clears `modified`. Written safely (safe_write.h), so a failure leaves no file behind.
RescueSave saveRescueFile();

// The end-request handler of the program (platform/end_request.h): saves as above and returns the
// line for standard error that names the file, or says that the functions could not be saved.
std::string rescueOnEndRequest();
