#pragma once
// "Generación de Albaranes de Recibos": one delivery note per customer of a
// code range, of the chosen invoicing group and within the analysis-group
// ranges, dated as chosen, with one line per recurring receipt (RECIBO) of
// the periodicities ticked and the stock movement of each line. Each note
// is written whole or not at all; a customer whose receipts all fail the
// periodicities or the article ranges gets no note. A taken number may be
// moved to the next free one at the user's "SI".
#include "common/dialogs/TDialogoComun.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfFACTGREC : public TDialogoModal<TfFACTGREC> {
    Q_OBJECT
public:
    explicit TfFACTGREC(QWidget* Parent = nullptr);
    ~TfFACTGREC() override;

    static QString Titulo() { return QStringLiteral("Generación de Albaranes de Recibos"); }

    QLineEdit* DesdeCliente = nullptr;
    QLineEdit* HastaCliente = nullptr;
    QComboBox* EditSerie = nullptr;
    QLineEdit* FechaAlbaran = nullptr;
    QComboBox* EditTipoAgrupacion = nullptr;
    QPushButton* pbRangoGruposAnalisis = nullptr;
    QCheckBox* GenerarMensual = nullptr;
    QCheckBox* GenerarTrimestral = nullptr;
    QCheckBox* GenerarSemestral = nullptr;
    QCheckBox* GenerarAnual = nullptr;
    QPushButton* pbConforme = nullptr;
    QPushButton* pbCancelar = nullptr;
    QLabel* StatusBar1 = nullptr;

    bool Procesando = false;
    int UltimoAlbaranGenerado = 0; // the last note written (0: none)
    int AlbaranesGenerados = 0;
    QString GruposAnalisisSeleccionados;

    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbRangoGruposAnalisisClick(QObject* Sender = nullptr);
    // Whether a receipt of this periodicity passes the boxes ticked.
    bool PasaPeriodicidad(const QString& Periodicidad) const;

protected:
    void closeEvent(QCloseEvent* Evento) override;

private:
    bool ValidarDatos();
    void GenerarAlbaranes();
    void MostrarProgreso(const QString& Texto);
};
