#pragma once

namespace velmora {

/// The application entry: chooses the mode from the arguments and runs it.
int runEntry(int argc, char** argv);

} // namespace velmora
