// Every program (Vantrel, VantrelHud, the tools, benchmarks and test
// programs) calls registerCoreServices once at start-up, before it opens a
// database, reads hands or runs a query: each subsystem then registers its
// answers to the hooks of the layers below it. A second call changes nothing.
#pragma once

void registerCoreServices();
