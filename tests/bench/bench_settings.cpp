#include "bench.h"

void bench::SettingsFile() {}
