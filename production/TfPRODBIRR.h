#pragma once
// "Búsqueda de Irregularidades de Producción" (menu "&Utilidades >
// Búsqueda de Irregularidades > de Producción"): material reports of
// project orders (PARTMATF) and of work orders (PARTMAT) that should have
// moved stock and have no movement, listed in an HTML report in the detail
// viewer and, when asked, repaired: the missing movement recorded (a
// consumption, or the return of waste), linked to its report, and the running
// stock of the articles involved recomputed once per article.
//
// Every value reaches the statements bound, and every text of the data
// reaches the report escaped; a failed movement or link is listed with its
// report and the warehouse's or database's reason, and the repair goes on.
#include "platform/widgets/TForm.h"

#include <QString>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QStatusBar;

class TfPRODBIRR : public fw::ui::TForm {
    Q_OBJECT
public:
    explicit TfPRODBIRR(QWidget* Parent = nullptr);

    QLineEdit* DesdeFecha = nullptr;
    QCheckBox* cbBuscarPartesMaterialesFabricacionSinMovimiento = nullptr;
    QCheckBox* cbBuscarPartesMaterialesProduccionSinMovimiento = nullptr;
    QCheckBox* EmitirInforme = nullptr;
    QCheckBox* CorregirIrregularidades = nullptr;
    QPushButton* pbActivar_OpcionesComercial = nullptr;
    QPushButton* pbDesactivar_OpcionesComercial = nullptr;
    QPushButton* pbProcesar = nullptr;
    QPushButton* pbSalir = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    // The report being built (HTML lines).
    QStringList InformeGlobal;

    Q_INVOKABLE void FormActivate(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void pbActivar_OpcionesClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDesactivar_OpcionesClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbProcesarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);

protected:
    void FormClose() override;

private:
    bool ValidarDatos();
    void BuscarPartesFabricacionSinMovimiento();
    void BuscarPartesProduccionSinMovimiento();
    void MostrarEstado(const QString& Texto);
    void MarcarOpciones(bool Marcar);
    // The end of a repair: the running stock of the articles ("article|
    // earliest date" lines) recomputed, and the closing text: the errors,
    // or the text of success.
    QString TextoCorreccion(const QStringList& Articulos, const QStringList& Errores, const QString& Corregidos);
};

void RegistrarIrregularidadesProduccion();
