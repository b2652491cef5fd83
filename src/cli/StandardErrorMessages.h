// The tool commands' messages: one line each on standard error.
#pragma once

#include <iostream>
#include <string>

#include "UserInterface.h"

namespace helmax {

class TStandardErrorMessages : public TUserInterface {
 public:
  // prefix starts every line: "helmax-eval: " for messages about a file,
  // nothing for those a window would show in its own box.
  explicit TStandardErrorMessages(std::string prefix = "") : Prefix_(std::move(prefix)) {}
  int Count = 0;
  void ShowMessage(const std::string& text) override {
    ++Count;
    std::cerr << Prefix_ << text << '\n';
  }
  // Nothing on the command line asks a question; refuse whatever would.
  bool AskYesNo(const std::string& question) override {
    ShowMessage(question);
    return false;
  }

 private:
  std::string Prefix_;
};

}  // namespace helmax
