/*
 * Declares the Indonesian text set, which appStringsFor() hands out through the AppStrings
 * interface.
 */
#pragma once

#include "picker/src/l10n/app_strings.h"

namespace dapplet {

// Indonesian.
class AppStringsId final : public AppStrings {
 public:
  // Each pure virtual text of AppStrings needs its override here: with one left out the class
  // stays abstract and kId no longer compiles.
  std::string_view cursorColor() const override;
  std::string_view noPreview() const override;
  std::string_view copyColor() const override;
  std::string_view pickHint() const override;
  std::string_view copiedNote() const override;
  std::string_view keepOnTop() const override;
  std::string_view historyHeader() const override;
  std::string_view clearHistory() const override;
  std::string_view noHistory() const override;
  std::string_view failedTitle() const override;
};

}  // namespace dapplet
