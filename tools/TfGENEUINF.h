#pragma once
// The runner of a user's own report (from the "Informes" menu or the
// designer's print button): reads the report's statement and definition,
// asks for its variables, runs the statement in a transaction that cannot
// write, with every value bound, and hands the rows with the report's
// listing options to the programmable listing report.
#include "platform/widgets/TForm.h"

#include <QList>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QWidget;
class TfGENELPRO;
namespace fw::dataset {
class TMemDataSet;
}

class TfGENEUINF : public fw::ui::TForm {
    Q_OBJECT
public:
    explicit TfGENEUINF(QWidget* Parent = nullptr);
    ~TfGENEUINF() override;

    // Opens the runner of a report through the program's launcher, after
    // closing an open one.
    static QWidget* AbrirInforme(const QString& Nombre);

    QString NombreInformeUsuario;
    QString SentenciaSQL;
    QString Instrucciones;
    bool Disponible = false;
    QList<QLabel*> lbParametros;
    QList<QLineEdit*> edParametros;
    QWidget* PanelParametros = nullptr;
    QLabel* LBPanelParametros = nullptr;
    QCheckBox* ListarSoloTotales = nullptr;
    QCheckBox* VisualizacionPrevia = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    fw::dataset::TMemDataSet* ClientDataSet1 = nullptr;

    void CrearControlesParametros();
    bool ValidarParametros(const QStringList& Variables);
    QString EjecutarConsultaInforme();

    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void pbListarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);

private:
    QLineEdit* Edit(const QString& Referencia) const;
};
