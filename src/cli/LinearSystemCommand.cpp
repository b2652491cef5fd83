#include "LinearSystemCommand.h"

#include <iostream>

#include "StandardErrorMessages.h"

namespace helmax {

int RunLinearSystemCommand(const std::string& path, TSystemCommand command, double tolerance, const TStopTest& stop) {
  TLinearSystem system;
  TStandardErrorMessages ui("helmax-eval: ");
  std::string variables, equations;
  if (!system.Read(path, variables, equations, ui)) return 2;
  const TSystemOutcome out = system.Run(command, variables, equations, tolerance, stop);
  if (out.Done) {
    std::cout << out.Results << '\n';
    return 0;
  }
  if (!out.Results.empty()) std::cerr << out.Results << '\n';
  for (const std::string& m : out.Messages) std::cerr << m << '\n';
  return 1;
}

}  // namespace helmax
