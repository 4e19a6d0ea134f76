#pragma once
// Registers the customer-care windows (follow-up points, visits, the follow-up list and the
// satisfaction statistics) with the module registry.
void registerCustomerWindows();
