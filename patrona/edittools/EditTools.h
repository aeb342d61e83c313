#pragma once
// The editing tools of this folder registered with the board's dispatcher at once.

void InstallEditTools();
