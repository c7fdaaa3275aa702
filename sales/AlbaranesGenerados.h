#pragma once
// Delivery notes made from other documents (recurring receipts, texts, a
// text file, a copy of another note): the header, its lines and then the
// stock movement of each line, booked with the line's final number, all in
// one transaction; the first failure leaves nothing written. Field names
// are compared without regard to case (a row read on PostgreSQL names its
// columns in lower case). Every value is bound.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace fw::db {
class TDbConnection;
}

namespace fw::ventas {

// A note to be written: ALBARAN fields by name (NumeroAlbaran the number to
// write) and its LALBARAN lines, each by field name; a line without
// `Linea` takes the next number after the highest given so far.
struct TAlbaranGenerado {
    QVariantMap Cabecera;
    QList<QVariantMap> Lineas;
};

// A field's value whatever the case of its name (invalid when absent), and
// the field set replacing any same name of another case.
QVariant ValorCampoAlbaran(const QVariantMap& Registro, const QString& Campo);
void PonerCampoAlbaran(QVariantMap& Registro, const QString& Campo, const QVariant& Valor);

// The link fields a line made anew never keeps: its stock movements, its
// invoices (final and provisional), its order line and its last accepted
// transmission.
const QStringList& CamposEnlaceLineaAlbaran();
// Clears them (0, or empty for the transmission) on every line.
void LimpiarEnlacesAlbaran(TAlbaranGenerado& Albaran);

// The note's carrier shipment, the columns the carrier's cancellation
// empties: its configuration, its identifier, the carrier's label
// identifiers, its state and the request's date and time. A note made from
// another (a copy, a copy in another company) is not shipped by the
// other's shipment.
const QStringList& CamposEnvioAlbaran();
// What a cleared shipment column holds: no date or time (NULL), an empty
// text otherwise.
QVariant EnvioAlbaranVacio(const QString& Campo);

// A note read whole: every column of its header and of its lines, the lines
// in their order. False when the note does not exist or cannot be read.
bool LeerAlbaranGenerado(fw::db::TDbConnection& C, int NumeroAlbaran, TAlbaranGenerado& Albaran);

enum class TFalloAlbaranGenerado {
    Ninguno,
    Transaccion,   // a transaction could not be opened or committed
    NumeroOcupado, // the note's number is taken: nothing was written
    Cabecera,      // the header was refused
    Linea,         // a line was refused
    Movimiento,    // a line's stock movement was refused
};

struct TResultadoAlbaranGenerado {
    TFalloAlbaranGenerado Fallo = TFalloAlbaranGenerado::Ninguno;
    QString Motivo;   // the engine's or the warehouse's reason
    int Linea = 0;    // the line that failed
    bool Ok() const { return Fallo == TFalloAlbaranGenerado::Ninguno; }
};

// Writes the note in one transaction (a savepoint inside one already open):
// the header, the lines, then for every ordinary line (below 9000) with an
// article that is not a work-order reference its stock movement
// (TMDFacturacion::InsertarMovimientoAlbaran, numbers written on the line).
// Opciones: "SoloLineas" (the note exists: only the lines and their
// movements are written), "SinMovimientos" (no movement is booked),
// "ExcluirMovimientosMontaje". Lines are numbered in Albaran as written.
TResultadoAlbaranGenerado GrabarAlbaranGenerado(fw::db::TDbConnection& C, TAlbaranGenerado& Albaran,
                                                const QString& Opciones = QString());

} // namespace fw::ventas
