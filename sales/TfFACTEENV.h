#pragma once
// "Etiquetas de Envío": one delivery note (ALBARAN) with its lines
// (LALBARAN), where the user types the packages of each line and of the
// whole note before printing its shipping labels ("&Etiquetas" opens the
// label listing on the note). Only the packages can be changed here: lines
// are neither added nor removed. A line's packages changed make the note's
// packages the sum of its lines'; packages typed in the header replace the
// note's until a line is changed again.
//
// A note with a carrier shipment (IdEnvio) keeps its packages: the change
// is refused with the note window's warning and nothing is written.
//
// Preset (ValoresInicialesPrograma("TfFACTEENV")): the note, written by the
// note window's labels button.
#include "platform/widgets/TForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TZRBDataSource;
class TZRBDBGrid;
class TZRBTable;

class TfFACTEENV : public fw::ui::TForm {
    Q_OBJECT
public:
    explicit TfFACTEENV(QWidget* Parent = nullptr);
    ~TfFACTEENV() override;
    static QString Titulo() { return QStringLiteral("Etiquetas de Envío"); }

    TZRBTable* Albaran = nullptr;
    TZRBTable* LAlbaran = nullptr;
    TZRBDataSource* DSAlbaran = nullptr;
    TZRBDataSource* DSLAlbaran = nullptr;
    QLineEdit* EditNumeroAlbaran = nullptr;
    QPushButton* pbAplicar = nullptr;
    QLineEdit* EditFecha = nullptr;
    QLineEdit* EditSuPedido = nullptr;
    QLineEdit* EditCodigoCliente = nullptr;
    QLineEdit* EditNombre = nullptr;
    QLineEdit* EditTipoEmbalaje = nullptr;
    QLineEdit* EditPesoNeto = nullptr;
    QLineEdit* EditPesoBruto = nullptr;
    QLineEdit* EditNumeroBultos = nullptr;
    QPushButton* pbImprimir_Etiquetas = nullptr;
    TZRBDBGrid* DBGrid1 = nullptr;
    QLabel* EditTotalCantidad = nullptr;
    QLabel* EditTotalBultos = nullptr;
    QPushButton* pbSalir = nullptr;

    Q_INVOKABLE void FormActivate(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAplicarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimir_EtiquetasClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EditNumeroBultosExit(QObject* Sender = nullptr);

private:
    void CargarAlbaran();
    bool ValidarNumeroAlbaran();
    void CalcularTotales();
    void MostrarCabecera();
    // The note's packages written; false, told, when refused or failed.
    bool GrabarBultosAlbaran(double Bultos);
    void LAlbaranAfterPost();
    double fTotalBultos = 0;
};
