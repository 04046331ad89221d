#pragma once
// The type a connector declared as a plain stream type takes in a chain of another stream type.
#include "core/ConnectorTypeIds.h"

// Stream, StreamBoolean and StreamDouble take the Mono4, poly or mono variant of the chain (a plain
// chain leaves them plain); every other declared type stays as it is.
ConnectorTypeId AdaptedStreamType(ConnectorTypeId declared, ConnectorTypeId chain);
