#pragma once
// What the two delivery schedule printouts share: the templates of their
// type, the message range ("Desde Nº Mensaje" to "Hasta"), the header row of
// each message in the range (its customer's name and address block) and the
// preset a caller leaves before opening them.
//
// The schedule master passes its message as both ends of the range, the
// import form the first and the last message it imported; the comparison
// also takes the message date its delivery-date range starts from. The
// window takes the preset once, at creation, and forgets it.
#include "printing/TfListadoDocumentos.h"

#include <QDateTime>

class QLineEdit;

struct TSeleccionInicialDELINS {
    QString DesdeMensaje, HastaMensaje;
    QDateTime FechaMensaje; // invalid: today
};
TSeleccionInicialDELINS& SeleccionInicialDELINS();

class TfListadoDELINS : public TfListadoDocumentos {
    Q_OBJECT
public:
    ~TfListadoDELINS() override;

    QLineEdit* DesdeNumeroMensaje = nullptr;
    QLineEdit* HastaNumeroMensaje = nullptr;

    QString DefinicionCabecera() const override;
    QString DefinicionLineas() const override;

protected:
    TfListadoDELINS(const QString& NombreForm, const QString& Titulo, const QString& TipoDocumento,
                    QWidget* Parent = nullptr);

    // The columns particular to each printout: the type of NumeroCopias and
    // Linea, and the columns after the common ones of the line table.
    virtual const char* TipoNumerador() const = 0;
    virtual QList<TColumnaTemporal> ColumnasLineasPropias() const = 0;

    QString CamposMaestros() const override { return QStringLiteral("NumeroMensaje"); }
    QString IndiceLineas() const override { return QStringLiteral("NumeroMensaje;Linea"); }
    void TomarPreseleccion() override;
    // A run with no message in the range lists nothing.
    bool HayDatos() override;
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;
    // The lines of one message, after its header row.
    virtual void RellenarLineas(TZRBTable& Lineas, const TFilaListado& Mensaje) = 0;
    // What the printout does with the preset's date.
    virtual void TomarFechaMensaje(const QDateTime& Fecha) { Q_UNUSED(Fecha); }

    // The fields of a schedule line that tell its article and point, written
    // on the first row of each run of the same alternative code and point.
    static void AsignarIdentificacion(TZRBTable& Lineas, const TFilaListado& Linea);
    // The lines of a message, in line order.
    static QList<TFilaListado> LineasMensaje(const QString& NumeroMensaje);
    // A new row of the line table, numbered by the counter.
    static void NuevaFila(TZRBTable& Lineas, const QString& NumeroMensaje, int& Contador);
    // The quantity still to ship of an order line.
    static double PendienteEnviar(int NumeroRegistro, int Linea);
    static QString DescripcionArticulo(const QString& CodigoArticulo);
};
