#pragma once
// "Exportación de Mensajes EDI de Expediciones": the despatch advice of a
// customer's delivery notes written as EDI files (AVIEXP, DESADV or
// VDA 4913), one file per note, from the customer's configuration; the
// written file sent to the customer's mailbox on the e-document platform.
// A run goes on after a note that fails and reports every note at its end.
//
// Presets (ValoresInicialesPrograma("TfODETEDES")), by position: customer,
// note from, note to, note date from, note date to, arrival date (as the
// edits show them); taken when the form is created, an empty one leaving
// its edit as it starts.
#include "shipping/edi-export/TfExportacionEDI.h"

#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfODETEDES : public TfExportacionEDI {
    Q_OBJECT
public:
    explicit TfODETEDES(QWidget* Parent = nullptr);
    ~TfODETEDES() override;

    static QString Titulo() { return QStringLiteral("Exportación de Mensajes EDI de Expediciones"); }

    // ---- Components ----
    QLineEdit* DesdeAlbaran = nullptr;
    QLineEdit* HastaAlbaran = nullptr;
    QLineEdit* DesdeFechaAlbaran = nullptr;
    QLineEdit* HastaFechaAlbaran = nullptr;
    QLineEdit* EditMatricula = nullptr;
    QLineEdit* EditFechaLlegada = nullptr;
    QLineEdit* EditHoraLlegada = nullptr;
    QRadioButton* rbAVIEXP = nullptr;
    QRadioButton* rbDESADV = nullptr;
    QRadioButton* rbVDA = nullptr;
    QRadioButton* rbConListaEmpaque = nullptr;
    QRadioButton* rbSinListaEmpaque = nullptr;
    QCheckBox* RetornoDeCarro = nullptr;
    QCheckBox* VisualizarFichero = nullptr;
    QPushButton* pbAccederA_ConfMensaje = nullptr;

    // The message type of the customer's despatch configuration.
    QString NormaMensaje;

    // ---- Published handlers ----
    Q_INVOKABLE void FormCreate(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoClienteChange(QObject* Sender = nullptr);
    Q_INVOKABLE void rbDESADVClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DesdeAlbaranExit(QObject* Sender = nullptr);
    Q_INVOKABLE void pbExaminarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbGenerarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAccederA_ConfMensajeClick(QObject* Sender = nullptr);

private:
    void CrearComponentes();
    void ProponerNombreFichero();
    QString TipoMensaje() const;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
};
