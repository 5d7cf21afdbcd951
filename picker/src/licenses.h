#pragma once

namespace dapplet {

// Hands the licence texts of every library the program links to the About dialog's licence page.
void registerLicenses();

}  // namespace dapplet
