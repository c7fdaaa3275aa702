#pragma once
// "Consulta de Operaciones en Curso por Artículo" (form "fPRODOFAR"): every
// open work order that makes an article and, side by side, the progress of
// its operations (at most 25 shown): planned, real, defective and
// recoverable quantities, the quantity at a supplier and the pieces
// waiting before the next operation, coloured by progress grade. Each
// order's heading row spans the grid.
//
// Double clicks: a new inventory figure records a progress report on the
// clicked order's own operation (the one of that order at that column,
// under the next report number); the real quantity can become the order's
// released quantity, its operations scaled with it.
#include "production/TfConsultaProduccion.h"

#include <QHash>
#include <QString>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QToolButton;

class TfPRODOFAR : public TfConsultaProduccion {
    Q_OBJECT
public:
    explicit TfPRODOFAR(QWidget* Parent = nullptr);

    static QString Titulo() { return QStringLiteral("Consulta de Operaciones en Curso por Artículo"); }
    static constexpr int kMaximoOperaciones = 25;

    // ---- Components ----
    QLineEdit* EditCodigoArticulo = nullptr;
    QLineEdit* EditDescripcionArticulo = nullptr;
    QLineEdit* EditCantidadDisponible = nullptr;
    QLineEdit* EditCantidadPteEnviar = nullptr;
    QLineEdit* EditCantidadPteFabricar = nullptr;
    QPushButton* pbAplicar = nullptr;
    QPushButton* pbBuscar = nullptr;
    // "Ver/No Ver Operaciones en Grado Avance = 0" to "= 3", all down at start.
    QToolButton* pbVerGradoAvance[4] = {};

    // The largest number of operations of an order shown.
    int NumOperacionesTotales = 0;

    // ---- Published handlers ----
    Q_INVOKABLE void pbAplicarClick(QObject* Sender) override;
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender);
    Q_INVOKABLE void EditCodigoArticuloClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbBuscarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbVerGradoAvanceTresClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1DblClick(QObject* Sender = nullptr);

    // The text a value cell shows: empty when its grade is hidden or the
    // value is 0.
    QString TextoValor(double Valor, const QString& Grado) const;

protected:
    void AbrirTablasConsulta() override;
    void IniciarSeleccion() override;

private:
    void CrearComponentes();
    bool ValidarArticulo();
    void ConsultarOperaciones();
    void RepetirConsulta();

    // Of each order shown, the sequence and routing operation of its
    // operation at each column (1 to 25).
    struct TOperacionColumna {
        int Secuencia = 0;
        int NumeroOperacion = 0;
    };
    QHash<int, QList<TOperacionColumna>> fOperaciones;
};

void RegistrarOperacionesEnCurso();
