// The stored history's decoder on any text: it must never crash, and what it returns must
// survive the encoder and the decoder unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "picker/src/di.h"

using dapplet::PickerController;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto history = PickerController::_decodeHistory(text);
  const auto again = PickerController::_decodeHistory(PickerController::_encodeHistory(history));
  if (again != history) __builtin_trap();
  return 0;
}
