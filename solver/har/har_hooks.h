// Installs the Header Array layer's routines in the file layer's hook table
// (`har_link::hooks`), so that opening a Header Array file indexes it and
// closing it drops its index. A program that reads or writes Header Array
// files calls this once at its start.
#pragma once

namespace har_hooks {

void install();

}  // namespace har_hooks
