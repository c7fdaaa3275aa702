#pragma once
// "Copiar datos desde la empresa …": copies the active rows of a form's
// table (every row inside its range and filter) and, for documents with
// lines, the rows of its detail tables, into the same tables of the other
// companies the user may work with. The same dialog, reduced to its list,
// chooses the companies a report consolidates
// (SeleccionarEmpresasAConsolidar).
//
// Each company is copied in one transaction of the company connection,
// which reaches the other company's database by name: headers and all
// their lines arrive together or not at all. A failure undoes that
// company, tells "No se han podido copiar los registros a la empresa …"
// with the reason and ends the run; companies copied before it stay
// copied. A table the user may only read is not copied from.
//
// One dialog serves the whole run (Instancia); its method is kept from one
// use to the next. Headless use: SetResponder plays the user on the shown
// dialog (selects companies, checks a method, presses a button).
#include "common/dialogs/TDialogoComun.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class TZRBTable;

class TfGENECOPI : public TDialogoModal<TfGENECOPI> {
    Q_OBJECT
public:
    explicit TfGENECOPI(QWidget* Parent = nullptr);
    ~TfGENECOPI() override;

    // The dialog of the run ("fGENECOPI"), made on first use and freed when
    // the application ends.
    static TfGENECOPI* Instancia();
    static void LiberarInstancia();

    // ---- Components ----
    QWidget* PanelEmpresaOrigen = nullptr;
    QLabel* EditEmpresaOrigen = nullptr; // the current company's name
    QLabel* LabelLista = nullptr;
    QListWidget* ListaEmpresas = nullptr; // "Todas", then a company a line
    QWidget* PanelMetodo = nullptr;
    QRadioButton* AgregarYSustituir = nullptr;
    QRadioButton* Agregar = nullptr;
    QRadioButton* Sustituir = nullptr;
    QCheckBox* MantenerConsistencia = nullptr; // "Consistencia entre cabeceras y líneas"
    QWidget* PanelControl = nullptr;
    QPushButton* pbConforme = nullptr;
    QPushButton* pbCancelar = nullptr;

    // The code of each item of ListaEmpresas ("0" for "Todas").
    QStringList CodigosEmpresas;
    // The design height of PanelMetodo.
    int AlturaPanelMetodo = 0;

    // ---- Entries ----
    // The active rows of one table.
    void CopiarRegistrosAOtrasEmpresas(TZRBTable* Tabla, const QString& Opciones);
    // The active rows of a header table and, per header, the rows of its
    // detail tables (linked to it through their data sources), in order.
    void CopiarRegistrosAOtrasEmpresasCabLin(TZRBTable* Tabla, const QList<TZRBTable*>& Detalles);
    // Both: "SinPreguntar" in Opciones skips the two questions. True when
    // every company chosen was copied.
    bool CopiarRegistrosEmpresas(TZRBTable* Tabla, const QList<TZRBTable*>& Detalles, const QString& Opciones);
    // The companies chosen for a consolidation (their codes as texts), or a
    // null QVariant when none was chosen or the dialog was cancelled.
    QVariant SeleccionarEmpresasAConsolidar();

    // ---- Handlers ----
    Q_INVOKABLE void FormCreate(QObject* Sender = nullptr);
    Q_INVOKABLE void FormShow(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    void FormKeyPress(QChar& Key) override;

private:
    // "Todas" and the companies of the user's profile, in EMPRESA's key
    // order; the current one only when IncluirActual.
    void RellenarListaEmpresas(bool IncluirActual);
    // The codes of the companies chosen, in list order ("Todas": all).
    QStringList EmpresasElegidas() const;
    QString ModoElegido() const;
    // One company, in one transaction: false with the reason in Motivo.
    bool CopiarEmpresa(int CodEmpresa, TZRBTable* Tabla, const QList<TZRBTable*>& Detalles, QString& Motivo);
    // The headers one by one, each with its lines when it was copied.
    bool CopiarCabecerasConsistentes(TZRBTable* Tabla, const QList<TZRBTable*>& Destinos,
                                     const QList<TZRBTable*>& Detalles, QString& Motivo);
    // Every row of the header table, from the first, running Accion on it.
    static bool RecorrerCabeceras(TZRBTable* Tabla, const std::function<bool()>& Accion);
};
