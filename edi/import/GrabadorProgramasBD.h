#pragma once
// The delivery schedules of a file written into the company database:
// DELINS, one header per message number, made with its first line, and
// LDELINS, one row per schedule line.
//
// Each message is one transaction, begun at its number: the duplicate check
// runs inside it, so that a replaced schedule ("NO") comes back when the new
// message records no line, which rolls the transaction back. Line numbers
// follow the greatest of the message plus one, drawn again after a key
// violation (another station's line), a bounded number of times. Every
// value of the file reaches SQL bound. The article and the delivery
// address of a code are looked up once per file.
#include "edi/import/GrabadorProgramas.h"

#include <QHash>

namespace fw::db {
class TDbConnection;
}

class TGrabadorProgramasBD : public IGrabadorProgramasEDI {
public:
    explicit TGrabadorProgramasBD(fw::db::TDbConnection& Conexion);
    ~TGrabadorProgramasBD() override;

    QString IniciarMensaje(const QString& Numero) override;
    bool GrabarLinea(const TLineaProgramaEDI& Linea) override;
    void GrabarOtrosDatos(const QString& Numero, const QString& Nombre, const QString& Valor) override;
    void ActualizarUltimoAlbaran(const QString& CodigoCliente, const QString& CodigoAlternativo, int UltimoAlbaran,
                                 const QDate& Fecha, double Cantidad) override;
    void Terminar() override;
    QString CodigoAlternativoArticulo(const QString& CodigoCliente, const QString& CodigoArticulo) override;

    // The number a message is recorded under when a schedule of that
    // number exists: the user chooses a new one ("SI": Numero/01, /02 ...)
    // or the replacement of the old schedule (any other answer, and silent
    // mode), which is deleted. Empty when the number does not fit the
    // column.
    QString ComprobarMensajeDuplicado(const QString& Numero);
    // The schedule header; false, told, when it cannot be written.
    bool GrabarCabeceraDELINS(const QString& Numero, int CodigoCliente, const QString& Tipo, const QDate& FechaMensaje);

    static constexpr int kLargoNumeroMensaje = 30;
    static constexpr int kLineaMaxima = 32767;

private:
    void CerrarMensaje();
    bool ExisteProgramacion(const QString& Numero);
    QString ArticuloDeCodigos(int CodigoCliente, const QString& EAN, const QString& CodigoAlternativo);
    QString DireccionDePunto(int CodigoCliente, const QString& PuntoDescarga);
    int SiguienteLinea(const QString& Numero);
    QString ArticuloNexMart(int CodigoCliente, const TLineaProgramaEDI& Linea, QString& CodigoAlternativo);
    bool InsertarLinea(const QString& Numero, const QString& Sentencia, QVariantList Valores);

    fw::db::TDbConnection& c;
    bool abierto = false;
    int lineasMensaje = 0;
    QString numeroAbierto;
    QString cabeceraEscrita; // the number whose header this recorder knows written
    QString numeroLineas; // the message whose next line number is known
    int siguienteLinea = 0; // of numeroLineas; 0 until read
    QHash<QString, QString> articulos, direcciones, alternativos;
};
