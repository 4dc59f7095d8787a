#include "bench.h"

void bench::IconRefresh() {}
