// The revision history of an offer: the offer query opened on the first
// offer of the chain and every offer that revises it.
#include "sales/TMDOfertas.h"

#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "sales/TfOCLICOFE.h"

// Finds the offer that heads a revision chain and opens the query form on it with that offer's two
// dates. An offer with NumeroOfertaOrigen set gives way to its origin; one without an origin needs
// at least one revision, otherwise the user is told and nothing opens. The access right is checked
// before the form is called.
void TMDOfertas::VerHistorialRevisionesOferta(int NumeroOferta, const QString& Opciones)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || !ModuloDatos)
        return;
    struct TOferta {
        bool Leida = false;
        int Origen = 0;
        QDateTime FechaOferta, FechaSolicitud;
    };
    // A number with no row comes back with the defaults: origin 0 and null dates.
    const auto leer = [c](int Numero) {
        TOferta o;
        c->ReadRows(QStringLiteral("SELECT NumeroOfertaOrigen, FechaOferta, FechaSolicitud FROM OFERTA "
                                   "WHERE NumeroOferta = ?"),
                    {Numero}, 3, [&](const QVariant* v) {
                        o.Leida = true;
                        o.Origen = v[0].toInt();
                        o.FechaOferta = v[1].toDateTime();
                        o.FechaSolicitud = v[2].toDateTime();
                    });
        return o;
    };
    TOferta elegida = leer(NumeroOferta);
    int numero = NumeroOferta;
    if (elegida.Origen != 0) {
        // A revision: the history is its origin's.
        numero = elegida.Origen;
        // Read again so the dates belong to the origin: offer 120 with origin 100 opens on 100
        // with the dates of 100.
        elegida = leer(numero);
    } else if (Primero(QStringLiteral("SELECT COUNT(*) FROM OFERTA WHERE NumeroOfertaOrigen = ?"), {NumeroOferta})
                   .toInt()
               == 0) {
        MensajeInformacion(QStringLiteral("La oferta N.") + QString::number(NumeroOferta)
                           + QStringLiteral(" no tiene revisiones"));
        return;
    }
    if (!ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), TfOCLICOFE::Titulo(), QString()))
        return;
    QString opciones = Opciones;
    // Tag1 wins over Tag2, and either one replaces the caller's whole option text.
    if (Opciones.contains(QLatin1String("Tag1")))
        opciones = QStringLiteral("Show,Tag1");
    else if (Opciones.contains(QLatin1String("Tag2")))
        opciones = QStringLiteral("Show,Tag2");
    QWidget* form = nullptr;
    ModuloDatos->LlamarPrograma(QStringLiteral("TfOCLICOFE"), form, QStringLiteral("fOCLICOFE"), opciones);
    // A form left null makes the cast null too, so nothing is prepared.
    if (auto* consulta = qobject_cast<TfOCLICOFE*>(form))
        consulta->PrepararHistorial(numero, elegida.FechaOferta, elegida.FechaSolicitud);
}
