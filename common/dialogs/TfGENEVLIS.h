#pragma once
// The field viewer "Visor de Campos": a two-column grid of field names and
// values, used three ways, chosen by the mode word its creator sets before
// it creates the window (ModoVisorCampos):
//   "VisorCampos"         every field of a record, read-only (Ctrl+Z);
//   "VisorCamposUsuario"  the user-defined fields of a record, for editing
//                         ("Introducción de Campos de Usuario");
//   "VisorAgregarDatos"   the field/value editor in which the common
//                         services and the central data module ask for the
//                         values of a record, checked before it closes.
// Values come from a fixed list or a search on a related table
// (ListaTablasConexion: "source>field>values>options" lines), memo fields
// open the text editor (ListaCamposMemo: "field" + "ÿ" + text with "·" for
// line breaks). A field name holding "(*)" marks a row that cannot be
// entered.
//
// Headless use: a responder (SetResponder) plays the user on the shown
// window through the same handlers the keys and buttons reach.
#include "common/dialogs/TDialogoComun.h"
#include "data/PuertaPantallas.h"

#include <QList>
#include <QString>
#include <QStringList>

class QPushButton;
class QTableWidget;

class TfGENEVLIS : public TDialogoModal<TfGENEVLIS> {
    Q_OBJECT
public:
    // The three uses.
    static QString ModoVisorCamposRegistro() { return QStringLiteral("VisorCampos"); }
    static QString ModoVisorCamposUsuario() { return QStringLiteral("VisorCamposUsuario"); }
    static QString ModoVisorAgregarDatos() { return QStringLiteral("VisorAgregarDatos"); }
    // The use of the next window; read when the window is made.
    static QString& ModoVisorCampos();

    TfGENEVLIS(TfGENEINIC* Servicios, QWidget* Parent);

    QTableWidget* StringGrid = nullptr;
    QWidget* PanelControl = nullptr;
    QPushButton* pbGrabar = nullptr;
    QPushButton* pbCancelar = nullptr;
    QPushButton* pbAjustar_Auto = nullptr;
    // "RespetarNombresCampos" shows the names as they are.
    QString Opciones;
    QStringList ListaTablasConexion;
    QStringList ListaCamposMemo;

    QString Modo() const { return fModo; }
    // One row per field; a fixed row (or a name with "(*)") cannot be
    // entered.
    void CargarFilas(const QList<TFilaVisorCampos>& Filas);
    int Filas() const;
    QString Nombre(int Fila) const;
    QString Valor(int Fila) const;
    void SetValor(int Fila, const QString& Valor);

    // Handlers.
    Q_INVOKABLE void StringGridDblClick();
    Q_INVOKABLE void pbGrabarClick();
    Q_INVOKABLE void pbAjustar_AutoClick();
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormKeyPress(QChar& Key) override;
    void FormClose() override;

    // The height that fits every row (no more than 20 rows when the main
    // window is too low for them), worked out when shown.
    int MaxHeight() const { return fMaxHeight; }

protected:
    void showEvent(QShowEvent* Evento) override;
    void resizeEvent(QResizeEvent* Evento) override;

private:
    QString EntradaConexion(const QString& Campo) const;
    QString TextoMemo(const QString& Campo, bool& Encontrado) const;
    bool ValoresCorrectos();
    QString NombreMostrado(const QString& Campo) const;

    QString fModo;
    int fBordersHeight = 0;
    int fOldWidth = 0;
    int fMaxHeight = 0;
};
