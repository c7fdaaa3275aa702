#pragma once
// What the INI-record editor (the dialog TfGENERINI) is given and gives
// back. TModuloDatos::EditarRegistroINI prepares the rows and reads the
// answer; the dialog is shown through the door upward
// (IPuertaPantallas::PresentarRegistroINI), which the program's entry
// fills with TfGENERINI::Presentar. Keeping the two apart also lets the
// service run headless: a test installs a door that plays the user.
#include <QList>
#include <QString>
#include <QStringList>

// One key of the record.
struct TFilaRegistroINI {
    enum class TTipoCelda {
        Texto, // a plain text cell
        Lista, // a drop-down list of Elementos
        Boton, // a button that acts by the key's options ("ELLIPSIS…")
    };
    QString Nombre;
    QString Valor;
    TTipoCelda Tipo = TTipoCelda::Texto;
    QStringList Elementos;
};

struct TDialogoRegistroINI {
    QString Titulo; // the caption
    QString TituloClave, TituloValor;
    int AnchoColumnaClave = 0; // pixels
    QList<TFilaRegistroINI> Filas; // the presenter leaves the edited values here
    QString OpcionesLineas; // Name=Options lines, multiple choices marked with "*"
    QString Descripcion; // shown above the grid; hidden when empty
    // Window geometry: with FormatoDado false the dialog keeps that of its
    // previous use; a coordinate 0 leaves it where the dialog puts it.
    bool FormatoDado = false;
    int Izquierda = 0, Arriba = 0, Ancho = 0, Alto = 0;
};
