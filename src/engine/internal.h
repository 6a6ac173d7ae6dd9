#pragma once
// Opens every header that is the runtime's own business (third-party types,
// loader internals): the game builds against the public headers only.
#ifndef QEL_RUNTIME_INTERNAL
#error "this header is internal to the runtime; use the runtime's public headers"
#endif
