// Message boxes during tests: none is ever shown. A box that no test asked
// for is answered at once and fails the running test with its text, so a
// fault that raises an unexpected box is reported instead of leaving the test
// waiting for a click. A test that expects boxes puts its own hook in place
// and gives the default back when it is done.
#pragma once

// Installs the default hook (the test main does so before every test).
void FailOnUnexpectedMessageBoxes();
