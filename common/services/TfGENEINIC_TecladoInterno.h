#pragma once
// What the key map (TfGENEINIC_Teclado.cpp) and the drill-down to a related
// record (TfGENEINIC_Relacionados.cpp) share. Not for use outside them.
#include <QString>

class QWidget;
class TfGENEINIC;
namespace fw::dataset {
class TField;
}

namespace fw::tecladoStd {

// Closes a form, its MDI window with it.
void CerrarFormTeclado(QWidget* Form);

// The code of the user of the session.
QString UsuarioActualTeclado();

// Ctrl+Q: opens (or reuses) the form that the drill-down map names for the
// field and stands it on the field's record. False, with the user told why
// where it is worth telling, when no form ends on the record.
bool AbrirRegistroRelacionadoTeclado(TfGENEINIC& Inic, fw::dataset::TField* Campo);

} // namespace fw::tecladoStd
