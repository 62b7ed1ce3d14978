/*
 * Raises the silent abort as an EAbort with its default message.
 */
#include "runtime/pulExceptions.h"

void Abort() { throw EAbort(); }
