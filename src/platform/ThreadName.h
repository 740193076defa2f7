#pragma once
// Names the calling thread (at most 15 characters are kept), so that `top -H`,
// a debugger and the load benchmark tell the workers apart.
void NameThisThread(const char* name);
