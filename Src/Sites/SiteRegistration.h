// The poker sites this program reads, registered with the site registry in
// their start-up order: what the application does when it starts, and what
// tools and tests that import like the application call.
#pragma once

// Registers every site that exists here and is not registered yet; calling
// it again adds nothing.
void registerSiteInterfaces();
