// Registering every generated file of the program with the generated descriptor pool at once.
#pragma once

namespace brevane::docs::core {

// Registers each generated file linked into the program with the generated descriptor pool, once
// per process; later calls return at once.
//
// A generated file registers its descriptors the first time one of its classes needs them, not
// when the program starts. protobuf adds such a file to the pool's database without a lock, while
// the pool reads that database under its own, on any thread that builds or looks up a descriptor
// (even a field's type). So before a second thread that may use generated messages' descriptors,
// reflection or JSON starts, call this: the database is then never written again. A job that
// runs on one thread need not, and keeps registering only the files it uses.
void RegisterEveryGeneratedFile();

}  // namespace brevane::docs::core
