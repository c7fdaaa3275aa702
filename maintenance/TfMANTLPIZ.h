#pragma once
// "Listado de Pizarra de Mantenimiento": the maintenance board printed over
// a template of type "Pizarra". For each equipment of a range, one line per
// plan operation that falls due and one per breakdown notice, in 15 period
// columns (days, weeks or months) marked "P" (due, once however many
// times), "A" (a notice made) and "R" (a preventive report done). Due dates
// step as on the board, from the plan read for the whole range at once.
// Without "Salto Página por Equipo" every line goes under one document,
// "0000001".
#include "maintenance/TfListadoDocumento.h"

#include <QDateTime>
#include <QHash>
#include <QList>

class QRadioButton;
struct TSituacionOperacionPlan;

// Registers TfMANTLPIZ with the program launcher.
void RegistrarListadoPizarra();

class TfMANTLPIZ : public TfListadoDocumento {
    Q_OBJECT
public:
    explicit TfMANTLPIZ(QWidget* Parent = nullptr);
    ~TfMANTLPIZ() override;

    static constexpr int kColumnas = 15;
    enum class TPlazo { Dias, Semanas, Meses };

    // ---- Components ----
    QLineEdit* EditDesdeFecha = nullptr;
    QLineEdit* EditHastaFecha = nullptr;
    QRadioButton* rbCortoPlazo = nullptr; // "Corto Plazo (Días)"
    QRadioButton* rbMedioPlazo = nullptr; // "Medio Plazo (Semanas)"
    QRadioButton* rbLargoPlazo = nullptr; // "Largo Plazo (Meses)"
    QCheckBox* cbListarPreventivo = nullptr;
    QCheckBox* cbListarCorrectivo = nullptr;
    QCheckBox* cbSaltoPagina = nullptr;
    QCheckBox* cbOperacionesDiarias = nullptr;
    QPushButton* pbRangoGruposAnalisis = nullptr;
    QString GruposAnalisisSeleccionados;

    Q_INVOKABLE void rbCortoPlazoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbRangoGruposAnalisisClick(QObject* Sender = nullptr);

    TPlazo Plazo() const;
    // The from-date and the term's to-date; the daily operations follow the
    // term.
    void AsignarFechasPlazo(const QDate& Desde);
    // The column of a date: 0 before the from-date, 53 after the to-date.
    static int PeriodoFechaListado(const QDate& Fecha, const QDate& Desde, const QDate& Hasta, TPlazo Plazo);
    // The three title rows of the 15 columns from Desde.
    static void TitulosColumnas(const QDate& Desde, TPlazo Plazo, QStringList& Titulos1, QStringList& Titulos2,
                                QStringList& Titulos3);

protected:
    QStringList CamposCabecera() const override;
    QStringList CamposLineas() const override;
    QString ClaveCabecera() const override { return QStringLiteral("CodigoPizarra"); }
    QString TituloCabecera() const override { return QStringLiteral("Tabla Temporal 1"); }
    bool CabeceraRepetidaPermitida() const override { return true; }
    bool ValidarSeleccion() override;
    QList<TFilaListado> Documentos() override;
    void LlenarCabecera(TZRBTable& Cabecera, const TFilaListado& Documento) override;
    void AgregarLineas(const TFilaListado& Documento) override;

private:
    QDate Desde() const;
    QDate Hasta() const;
    QHash<QString, QList<TSituacionOperacionPlan>> fPlan;
    int fContadorLineas = 1;
};
