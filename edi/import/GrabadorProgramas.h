#pragma once
// What the readers of customer messages hand on: the schedule events of a
// file, given to a recorder. The database recorder (GrabadorProgramasBD.h)
// writes them into DELINS and LDELINS; the memory recorder keeps them for
// the tests and the fuzz targets.
//
// The order of the events: IniciarMensaje at each message number, whose
// answer is the number the message's lines go under (empty: the message is
// not recorded); then the lines, other data and last-delivery-note updates
// of that message; Terminar at the end of the file.
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>

// One schedule line as the reader found it: codes as the message sends
// them (delivery type "3", "4", "5"; schedule status "1" to "4").
struct TLineaProgramaEDI {
    QString NombreArchivo;
    QString NumeroMensaje;
    QString CodigoCliente;
    QDate FechaMensaje; // the empty date when the message gave none
    QString TipoMensaje; // the message's own type name (ORDERS, DELFOR ...)
    QString PuntoDescarga, SuPedido, CodigoAlternativo, CodigoEAN;
    QString TipoEntrega, SituacionPrograma;
    QString CantidadTotalSuministrada; // text, as read
    int UltimoAlbaran = 0;
    double Cantidad = 0, CantidadUltimoAlbaran = 0, Precio = 0;
    QDate FechaEntrega, FechaUltimoAlbaran;
    // A NexMart position: always a closed order, its own article search,
    // three discounts and the extended description in place of the file's
    // name; no delivery type, status or last delivery note.
    bool NexMart = false;
    QString CodigoArticulo, DescripcionAmpliada;
    double Dto1 = 0, Dto2 = 0, Dto3 = 0;
};

class IGrabadorProgramasEDI {
public:
    virtual ~IGrabadorProgramasEDI() = default;
    // A message number read: the number its lines go under (the duplicate
    // check may give another, or replace the old schedule); empty when the
    // message cannot be recorded. Closes the message before it.
    virtual QString IniciarMensaje(const QString& Numero) = 0;
    // One line; true when it was recorded.
    virtual bool GrabarLinea(const TLineaProgramaEDI& Linea) = 0;
    // Name=Value appended to the other data of the schedule Numero.
    virtual void GrabarOtrosDatos(const QString& Numero, const QString& Nombre, const QString& Valor) = 0;
    // The last delivery note the customer received of an article, written
    // into the customer's schedule lines of that article that hold an
    // earlier one.
    virtual void ActualizarUltimoAlbaran(const QString& CodigoCliente, const QString& CodigoAlternativo,
                                         int UltimoAlbaran, const QDate& Fecha, double Cantidad) = 0;
    // The end of the file: the last message is closed.
    virtual void Terminar() = 0;
    // The customer's code of one of the firm's articles (the customer's
    // agreement, else the article's own alternative code); empty when none.
    virtual QString CodigoAlternativoArticulo(const QString& CodigoCliente, const QString& CodigoArticulo) = 0;
};

// The events kept in memory, in the order they came.
class TGrabadorProgramasMemoria : public IGrabadorProgramasEDI {
public:
    QString IniciarMensaje(const QString& Numero) override;
    bool GrabarLinea(const TLineaProgramaEDI& Linea) override;
    void GrabarOtrosDatos(const QString& Numero, const QString& Nombre, const QString& Valor) override;
    void ActualizarUltimoAlbaran(const QString& CodigoCliente, const QString& CodigoAlternativo, int UltimoAlbaran,
                                 const QDate& Fecha, double Cantidad) override;
    void Terminar() override;
    QString CodigoAlternativoArticulo(const QString& CodigoCliente, const QString& CodigoArticulo) override;

    QMap<QString, QString> Alternativos; // by the firm's article code
    QList<QString> Mensajes;
    QList<TLineaProgramaEDI> Lineas;
    QMap<QString, QString> OtrosDatos; // by message number, "Name=Value" lines joined by CR LF
    struct TActualizacion {
        QString CodigoCliente, CodigoAlternativo;
        int UltimoAlbaran = 0;
        QDate Fecha;
        double Cantidad = 0;
    };
    QList<TActualizacion> Actualizaciones;
    int Terminados = 0;
};

// The schedule type of a message type name: "Pedido Cerrado" for ORDERS,
// DELJIT and X12 850 PEDIDOS, "Pedido Abierto" for every other.
QString TipoProgramaEDI(const QString& TipoMensaje);
// The stored texts of the codes a line carries.
QString TextoTipoEntregaEDI(const QString& Codigo);
QString TextoSituacionProgramaEDI(const QString& Codigo);
