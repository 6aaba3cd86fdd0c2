#pragma once
// Registers the table page classes by name: the tables with many rows, and the one-row
// configuration and receipt-format tables.

namespace till::prog {

void RegisterTableFrames();
void RegisterOneRowFrames();

}  // namespace till::prog
