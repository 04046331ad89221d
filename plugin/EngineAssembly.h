#pragma once
// Joins the layers: installs, once per process, what the lower layers reach through the interfaces
// and tables they declare and the layers above them provide (the families' class tables, …). Every
// program that makes an engine calls it before the first one; later calls do nothing.
void AssembleEngine();
