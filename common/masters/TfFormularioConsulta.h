#pragma once
// The frame of the query screens: forms that read rows for a selection the
// user types (ranges of dates and codes, options) and show them in a
// read-only grid, writing nothing themselves (the breakdown-notice query
// TfMANTCAVE, the maintenance board TfMANTPIZA). What every one of them
// does alike is written here once:
//
//   - the creation (FormCreate, once): the common set-up and tables of the
//     form (TfGENEINIC::AbrirTablasForm), its standard size, what the
//     screen opens of its own (AbrirTablasConsulta), then the screen's
//     starting selection (IniciarSeleccion);
//   - the keys: F9 applies the selection (pbAplicarClick), every other key
//     goes to the common key map, as do the typed characters;
//   - activation repaints;
//   - the key range of the selection: a double click on its from-edit or
//     to-edit, or F2 on any control, opens the search dialog on the range's
//     table and writes the chosen key into the to-edit when it asked, into
//     the from-edit otherwise (never into another control, and a key read
//     empty leaves the edit as it was); leaving the from-edit with a code
//     makes it the to-code too, for the range of one code;
//   - every handler's body runs under Proteger: what it throws goes to the
//     application's handler and the screen stays usable.
//
// A new query screen derives from it and:
//   1. passes its object name, caption and size options ("Fit", or empty
//      for the standard size) to this constructor;
//   2. builds its components, names them as the common services look them
//      up (pbAplicar, DBGrid1, EditDesde…/EditHasta…), and calls
//      EnlazarRangoClaves with its range edits and the table searched;
//   3. ends its constructor with FormCreate(this);
//   4. overrides pbAplicarClick (Q_INVOKABLE, with the Sender) to run its
//      selection under Proteger, IniciarSeleccion for its starting values,
//      and AbrirTablasConsulta when it opens or makes tables of its own;
//   5. keeps for itself only what is its own: its statement, its grid, its
//      buttons, and its own keys before this FormKeyDown.
#include "platform/widgets/TForm.h"

#include <QPointer>
#include <QString>
#include <functional>

class QEvent;
class QLineEdit;

class TfFormularioConsulta : public fw::ui::TForm {
    Q_OBJECT
public:
    ~TfFormularioConsulta() override;

    // ---- Published handlers ----
    // Without a default argument: the common services call a handler by
    // name and must find the one that takes the Sender.
    Q_INVOKABLE void FormCreate(QObject* Sender);
    Q_INVOKABLE void FormActivate(QObject* Sender);
    // The search of the key range (see above); Sender is the control the
    // search was asked from.
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender);
    // Applies the selection: the screen's own.
    Q_INVOKABLE virtual void pbAplicarClick(QObject* Sender) = 0;

    // F9 applies; every other key goes to the common key map.
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

protected:
    TfFormularioConsulta(const QString& NombreForm, const QString& Titulo, const QString& OpcionesDimension,
                         QWidget* Parent);

    // The key range of the selection and the table its search dialog shows.
    // Numerico: the codes are whole numbers, whose "0" opens the range.
    void EnlazarRangoClaves(QLineEdit* Desde, QLineEdit* Hasta, const QString& TablaBusqueda, bool Numerico = false);
    // A from-code typed is the to-code as well, for the range of one code.
    void CopiarDesdeRango();
    // The from-value into the to-edit: a text range's when it is not empty,
    // a number range's when it is not "0" either (the range's start).
    static void CopiarValorRango(const QLineEdit* Desde, QLineEdit* Hasta, bool Numerico);

    // What the screen opens or makes of its own during the creation, after
    // the common set-up and under the same protection. Nothing by default.
    virtual void AbrirTablasConsulta() { }
    // The starting selection, once the tables are open.
    virtual void IniciarSeleccion() = 0;

    // Runs Accion; what it throws goes to the application's handler.
    bool Proteger(const std::function<void()>& Accion);
    // The key range's double clicks and its from-edit's leaving.
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    QString fOpcionesDimension;
    QPointer<QLineEdit> fDesdeRango;
    bool fRangoNumerico = false;
    QPointer<QLineEdit> fHastaRango;
    QString fTablaBusqueda;
    bool fCreado = false;
};
