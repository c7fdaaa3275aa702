#pragma once
// A number that changes whenever the regional settings are replaced
// (SetAjustesRegionales, RestablecerAjustesRegionales): a text kept from a
// value is still the value's text while the number is the same.
namespace fw {

unsigned GeneracionAjustesRegionales();

} // namespace fw
