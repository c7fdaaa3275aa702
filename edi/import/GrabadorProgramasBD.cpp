/*
 * Records schedule events into DELINS and LDELINS with one transaction per message. IniciarMensaje
 * opens it and settles with the user what to do about a number already stored; the first line of a
 * number then writes the header, and each line has its article and delivery address looked up
 * before it is inserted under the next line number. The transaction ends when the next message
 * starts, at Terminar or in the destructor. Lines must carry the number IniciarMensaje answered,
 * which may differ from the one read. Articles, addresses and alternative codes once looked up are
 * remembered across messages for the life of the recorder.
 */
#include "edi/import/GrabadorProgramasBD.h"

#include "data/TModuloDatos.h"
#include "edi/module/TMDOdetteExt.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "warehouse/TMDAlmacen.h"

namespace {

QVariant FechaSQL(const QDate& Fecha)
{
    // An invalid date becomes a null that keeps the date-time type, so an absent date is not
    // turned into some day; a valid one is taken at midnight.
    return Fecha.isValid() ? QVariant(QDateTime(Fecha, QTime(0, 0))) : QVariant(QMetaType::fromType<QDateTime>());
}

QString NombreSinCarpetasEDI(const QString& Ruta)
{
    // lastIndexOf gives -1 for a separator that is absent, so the greater position is the last one
    // of either kind, and with neither the whole name is returned: "C:\in/a.edi" has them at 2 and
    // 5 and gives "a.edi".
    const qsizetype barra = std::max(Ruta.lastIndexOf(u'\\'), Ruta.lastIndexOf(u'/'));
    return Ruta.mid(barra + 1);
}

void AvisarNumeroLargo(const QString& Numero)
{
    MensajeAviso(QStringLiteral("El número de mensaje ") + Numero + QStringLiteral(" supera los ")
                 + QString::number(TGrabadorProgramasBD::kLargoNumeroMensaje)
                 + QStringLiteral(" caracteres: el mensaje no se importa."));
}

// The failure of an insert told in the system's words, with the reason
// when the engine's class of error gives one.
QString MotivoFallo(const fw::db::TDbError& Error)
{
    const QString sistema = fw::db::TextoSistemaErrorMotor(Error);
    // The break is part of the answer, so callers append it straight to their own sentence and
    // nothing is added when there is no reason to tell.
    return sistema.isEmpty() ? QString() : QStringLiteral("\r\n") + sistema;
}

} // namespace

TGrabadorProgramasBD::TGrabadorProgramasBD(fw::db::TDbConnection& Conexion) : c(Conexion) { }

TGrabadorProgramasBD::~TGrabadorProgramasBD()
{
    // A recorder dropped without Terminar still ends its transaction here, by the same rule as any
    // other close: the lines recorded so far are committed.
    CerrarMensaje();
}

void TGrabadorProgramasBD::CerrarMensaje()
{
    if (!abierto)
        return;
    // Cleared before anything else, so that a second close, such as the destructor's after
    // Terminar, returns at once and does not touch a transaction that is no longer this message's.
    abierto = false;
    // A message that recorded no line leaves the database as it was: the
    // schedule a "NO" deleted is back.
    if (lineasMensaje > 0) {
        if (!c.Commit())
            MensajeAviso(QStringLiteral("Error grabando cabecera de mensaje ") + numeroAbierto);
    } else {
        c.Rollback();
    }
    // Forgets what belongs to one message, so that the next writes its own header and draws its
    // own line numbers. The open number goes only now because the warning above needs it. The
    // lookup caches stay, as they are keyed by customer.
    cabeceraEscrita.clear();
    numeroLineas.clear();
    numeroAbierto.clear();
    siguienteLinea = 0;
    lineasMensaje = 0;
}

QString TGrabadorProgramasBD::IniciarMensaje(const QString& Numero)
{
    // Comes before every check, so that the previous message ends its transaction on this
    // connection even when the new one is refused.
    CerrarMensaje();
    if (Numero.size() > kLargoNumeroMensaje) {
        AvisarNumeroLargo(Numero);
        return QString();
    }
    if (!c.BeginTransaction()) {
        MensajeAviso(QStringLiteral("Error grabando cabecera de mensaje ") + Numero);
        return QString();
    }
    // Marked open before the duplicate check, which may delete a schedule or answer with an empty
    // number. In either case the transaction already begun is ended by the next CerrarMensaje,
    // with a rollback if no line was counted.
    abierto = true;
    lineasMensaje = 0;
    numeroAbierto = ComprobarMensajeDuplicado(Numero);
    return numeroAbierto;
}

void TGrabadorProgramasBD::Terminar()
{
    CerrarMensaje();
}

// Asked both in the duplicate check and before a header is written. It runs on the connection that
// holds the transaction, so a schedule just deleted there no longer counts as existing and
// GrabarLinea writes a new header.
bool TGrabadorProgramasBD::ExisteProgramacion(const QString& Numero)
{
    return c.Scalar(QStringLiteral("SELECT NumeroMensaje FROM DELINS WHERE NumeroMensaje = ?"), {Numero}).isValid();
}

QString TGrabadorProgramasBD::ComprobarMensajeDuplicado(const QString& Numero)
{
    QString numero = Numero;
    // Goes on until a number is free, replaced or too long. With A100 stored, a first SI tries
    // A100/01; if that is stored too, a second SI tries A100/02, because the suffix is always
    // added to the number received and not to the last one tried.
    for (int k = 1;; ++k) {
        if (numero.isEmpty() || !ExisteProgramacion(numero))
            return numero;
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("Ya existe el mensaje ") + numero
                                + QStringLiteral(" ¿desea importar el mensaje con un numero diferente (SI) o con el "
                                                 "mismo numero (NO)?"),
                            QStringLiteral("NO"), respuesta);
        // Any answer other than SI takes the path of NO. At a later turn that replaces the number
        // tried last, A100/01 for instance, and leaves A100 alone.
        if (respuesta == QLatin1String("SI")) {
            numero = Numero + u'/' + QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
            // The length was checked without the suffix, which adds at least three characters, so
            // a number that fitted before may now be too long.
            if (numero.size() > kLargoNumeroMensaje) {
                AvisarNumeroLargo(numero);
                return QString();
            }
            MensajeInformacion(QStringLiteral("El mensaje será importado con el Número ") + numero);
            continue;
        }
        MensajeInformacion(QStringLiteral("El mensaje antiguo se borrará y se volvera a importar con el Número ")
                           + numero);
        // The lines go before their header, an order that also suits a foreign key from LDELINS to
        // DELINS. Both deletions belong to the transaction opened by IniciarMensaje and become
        // final only with its commit.
        c.Exec(QStringLiteral("DELETE FROM LDELINS WHERE NumeroMensaje = ?"), {numero});
        c.Exec(QStringLiteral("DELETE FROM DELINS WHERE NumeroMensaje = ?"), {numero});
        return numero;
    }
}

bool TGrabadorProgramasBD::GrabarCabeceraDELINS(const QString& Numero, int CodigoCliente, const QString& Tipo,
                                                const QDate& FechaMensaje)
{
    // A missing date is told but does not stop the header, which is then inserted with a null
    // date.
    if (!FechaMensaje.isValid())
        MensajeAviso(QStringLiteral("El mensaje ") + Numero + QStringLiteral(" no tiene fecha."));
    const fw::db::TDbResult r =
        c.Exec(QStringLiteral("INSERT INTO DELINS (NumeroMensaje, CodigoCliente, Tipo, FechaMensaje) "
                              "VALUES (?, ?, ?, ?)"),
               {Numero, CodigoCliente, Tipo, FechaSQL(FechaMensaje)});
    if (!r.Ok()) {
        MensajeAviso(QStringLiteral("Error grabando cabecera de mensaje ") + Numero + MotivoFallo(r.Error));
        return false;
    }
    return true;
}

void TGrabadorProgramasBD::GrabarOtrosDatos(const QString& Numero, const QString& Nombre, const QString& Valor)
{
    // The test is on the text, so "0" is skipped while "0.00" would be stored.
    if (Valor.isEmpty() || Valor == QLatin1String("0"))
        return;
    // Needs the header row in DELINS, which GrabarLinea writes with the first line: for a number
    // without a row the update below changes nothing.
    const QString antes =
        c.Scalar(QStringLiteral("SELECT OtrosDatos FROM DELINS WHERE NumeroMensaje = ?"), {Numero}).toString();
    const QString linea = Nombre + u'=' + Valor;
    // A single space counts as no data, so the first pair replaces it instead of being joined to
    // it.
    const QString texto =
        (antes.isEmpty() || antes == QLatin1String(" ")) ? linea : antes + QStringLiteral("\r\n") + linea;
    c.Exec(QStringLiteral("UPDATE DELINS SET OtrosDatos = ? WHERE NumeroMensaje = ?"), {texto, Numero});
}

void TGrabadorProgramasBD::ActualizarUltimoAlbaran(const QString& CodigoCliente, const QString& CodigoAlternativo,
                                                   int UltimoAlbaran, const QDate& Fecha, double Cantidad)
{
    // Only the customer's own schedules; a failure is of no consequence
    // to the import and is not told.
    c.Exec(QStringLiteral("UPDATE LDELINS SET UltimoAlbaran = ?, FechaUltimoAlbaran = ?, CantidadUltimoAlbaran = ? "
                          "WHERE CodigoAlternativo = ? AND UltimoAlbaran < ? AND NumeroMensaje IN "
                          "(SELECT NumeroMensaje FROM DELINS WHERE CodigoCliente = ?)"),
           {UltimoAlbaran, FechaSQL(Fecha), Cantidad, CodigoAlternativo, UltimoAlbaran, CodigoCliente.toInt()});
}

QString TGrabadorProgramasBD::ArticuloDeCodigos(int CodigoCliente, const QString& EAN, const QString& CodigoAlternativo)
{
    const auto buscar = [&](const QString& Codigo) -> QString {
        // The separator keeps customer and code apart: without it, customer 1 with code 23 and
        // customer 12 with code 3 would share the key 123. ArticuloNexMart builds the same key, so
        // both use one cache.
        const QString clave = QString::number(CodigoCliente) + u'\x1f' + Codigo;
        if (const auto it = articulos.constFind(clave); it != articulos.constEnd())
            return *it;
        QString articulo;
        // Customer 0 would have the warehouse ask the user for one.
        if (CodigoCliente == 0 || !MDAlmacen
            || !MDAlmacen->ExisteCodigoClienteArticulo(CodigoCliente, Codigo, articulo))
            articulo.clear();
        // A failed search is remembered too, as an empty article, and the same code is not
        // searched again.
        articulos.insert(clave, articulo);
        return articulo;
    };
    QString articulo;
    if (!EAN.isEmpty())
        articulo = buscar(EAN);
    // The customer's code is tried only when the EAN is absent or names no article. If both fail
    // the user is told and the empty article is returned, which does not stop the line from being
    // inserted.
    if (articulo.isEmpty() && !CodigoAlternativo.isEmpty())
        articulo = buscar(CodigoAlternativo);
    if (articulo.isEmpty())
        MensajeAviso(QStringLiteral("No existe el código EAN ") + EAN + QStringLiteral(" ó el código alternativo ")
                     + CodigoAlternativo + QStringLiteral(" en el cliente ") + QString::number(CodigoCliente));
    return articulo;
}

QString TGrabadorProgramasBD::DireccionDePunto(int CodigoCliente, const QString& PuntoDescarga)
{
    const QString clave = QString::number(CodigoCliente) + u'\x1f' + PuntoDescarga;
    if (const auto it = direcciones.constFind(clave); it != direcciones.constEnd())
        return *it;
    QString direccion;
    // The point may match an address by its own code or by its operational point, with no
    // preference between them; the lowest CodigoDireccion wins. For point 07, address 03 with
    // operational point 07 is chosen before address 07. An empty point is not searched and gives
    // an empty address.
    if (!PuntoDescarga.isEmpty())
        c.ReadRows(QStringLiteral("SELECT CodigoDireccion FROM DIRCCION WHERE CodigoCliente = ? AND Tipo = 'Envio' "
                                  "AND (CodigoDireccion = ? OR PuntoOperacional = ?) ORDER BY CodigoDireccion LIMIT 1"),
                   {CodigoCliente, PuntoDescarga, PuntoDescarga}, 1,
                   [&](const QVariant* v) { direccion = v[0].toString(); });
    direcciones.insert(clave, direccion);
    return direccion;
}

int TGrabadorProgramasBD::SiguienteLinea(const QString& Numero)
{
    return c.Scalar(QStringLiteral("SELECT MAX(Linea) FROM LDELINS WHERE NumeroMensaje = ?"), {Numero}).toInt() + 1;
}

QString TGrabadorProgramasBD::CodigoAlternativoArticulo(const QString& CodigoCliente, const QString& CodigoArticulo)
{
    const QString clave = CodigoCliente + u'\x1f' + CodigoArticulo;
    if (const auto it = alternativos.constFind(clave); it != alternativos.constEnd())
        return *it;
    QString codigo;
    // With several agreements for the article the greatest code is taken, so one with a code comes
    // before one left empty. An empty result falls back to the article's own code.
    c.ReadRows(QStringLiteral("SELECT CodigoAlternativo FROM CLIEARTI WHERE CodigoCliente = ? AND CodigoArticulo = ? "
                              "ORDER BY CodigoAlternativo DESC LIMIT 1"),
               {CodigoCliente.toInt(), CodigoArticulo}, 1, [&](const QVariant* v) { codigo = v[0].toString(); });
    if (codigo.isEmpty())
        codigo = c.Scalar(QStringLiteral("SELECT CodigoAlternativo FROM ARTICULO WHERE Codigo = ?"), {CodigoArticulo})
                     .toString();
    alternativos.insert(clave, codigo);
    return codigo;
}

// The first of the EAN, the customer's code and the firm's code that names
// an article for the customer; a missing customer code is then taken from
// the customer's agreement of that article.
QString TGrabadorProgramasBD::ArticuloNexMart(int CodigoCliente, const TLineaProgramaEDI& L, QString& CodigoAlternativo)
{
    // Set first, so the caller gets the code the message sent even when no article is found.
    CodigoAlternativo = L.CodigoAlternativo;
    QString articulo;
    for (const QString& codigo : {L.CodigoEAN, L.CodigoAlternativo, L.CodigoArticulo}) {
        if (codigo.isEmpty())
            continue;
        const QString clave = QString::number(CodigoCliente) + u'\x1f' + codigo;
        if (const auto it = articulos.constFind(clave); it != articulos.constEnd()) {
            // May be empty, meaning this code was searched before without result; the loop then
            // goes on to the next code.
            articulo = *it;
        } else {
            if (CodigoCliente == 0 || !MDAlmacen
                || !MDAlmacen->ExisteCodigoClienteArticulo(CodigoCliente, codigo, articulo))
                articulo.clear();
            articulos.insert(clave, articulo);
        }
        if (!articulo.isEmpty())
            break;
    }
    if (articulo.isEmpty()) {
        MensajeAviso(QStringLiteral("No existe el código artículo ") + L.CodigoArticulo
                     + QStringLiteral(" ó el código EAN ") + L.CodigoEAN + QStringLiteral(" ó el código alternativo ")
                     + L.CodigoAlternativo + QStringLiteral(" en el cliente ") + QString::number(CodigoCliente));
    } else if (CodigoAlternativo.isEmpty() && MDAlmacen) {
        const TMDAlmacen::TEspecificacion e =
            MDAlmacen->MirarEspecificacionCliente(CodigoCliente, articulo, QStringLiteral("CodigoAlternativo"));
        if (e && !e->isEmpty())
            CodigoAlternativo = e->first().toString();
    }
    return articulo;
}

bool TGrabadorProgramasBD::GrabarLinea(const TLineaProgramaEDI& L)
{
    // A redefined routine replaces everything below, header and lookups included. The line is
    // counted all the same, because CerrarMensaje would otherwise roll back what the routine
    // wrote.
    if (TMDOdetteExt::EstaRedefinida(L.NexMart ? QStringLiteral("GrabarLineaDELINSNexMart")
                                               : QStringLiteral("GrabarLineaDELINS"))) {
        L.NexMart ? TMDOdetteExt::GrabarLineaDELINSNexMart() : TMDOdetteExt::GrabarLineaDELINS();
        ++lineasMensaje;
        return true;
    }
    const QString& numero = L.NumeroMensaje;
    if (numero.isEmpty())
        return false;
    // A code that is not a whole number gives 0, and with 0 the article lookups find nothing
    // instead of calling the warehouse.
    const int cliente = L.CodigoCliente.toInt();
    // The header is looked for only when the number differs from that of the line before; one
    // already in DELINS is used as it stands.
    if (cabeceraEscrita != numero) {
        if (!ExisteProgramacion(numero)) {
            GrabarCabeceraDELINS(numero, cliente,
                                 L.NexMart ? QStringLiteral("Pedido Cerrado") : TipoProgramaEDI(L.TipoMensaje),
                                 L.FechaMensaje);
            // Must follow the header, whose row it updates. The total is taken only from the line
            // that caused the header to be written.
            if (!L.NexMart)
                GrabarOtrosDatos(numero, QStringLiteral("CantidadTotalSuministrada"), L.CantidadTotalSuministrada);
        }
        cabeceraEscrita = numero;
    }
    if (L.NexMart) {
        QString alternativo;
        const QString articulo = ArticuloNexMart(cliente, L, alternativo);
        // These eleven values fill the thirteen columns from the third on; InsertarLinea puts the
        // number and the line before them. Their order must stay that of the column list.
        return InsertarLinea(
            numero,
            QStringLiteral("INSERT INTO LDELINS (NumeroMensaje, Linea, CodigoDireccionEnvio, SuPedido, "
                           "CodigoAlternativo, CodigoArticulo, FechaEntrega, Cantidad, Precio, Dto1, "
                           "Dto2, Dto3, Observaciones) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {DireccionDePunto(cliente, L.PuntoDescarga), L.SuPedido, alternativo, articulo, FechaSQL(L.FechaEntrega),
             L.Cantidad, L.Precio, L.Dto1, L.Dto2, L.Dto3, L.DescripcionAmpliada.left(40)});
    }
    const QString articulo = ArticuloDeCodigos(cliente, L.CodigoEAN, L.CodigoAlternativo);
    // Here thirteen values serve fifteen columns, in the same way. The file's name goes into
    // Observaciones without folders and cut to 255 characters.
    return InsertarLinea(
        numero,
        QStringLiteral("INSERT INTO LDELINS (NumeroMensaje, Linea, CodigoDireccionEnvio, SuPedido, "
                       "CodigoAlternativo, CodigoArticulo, UltimoAlbaran, FechaUltimoAlbaran, "
                       "CantidadUltimoAlbaran, FechaEntrega, Cantidad, Precio, Observaciones, "
                       "TipoEntrega, SituacionPrograma) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?)"),
        {DireccionDePunto(cliente, L.PuntoDescarga), L.SuPedido, L.CodigoAlternativo, articulo, L.UltimoAlbaran,
         FechaSQL(L.FechaUltimoAlbaran), L.CantidadUltimoAlbaran, FechaSQL(L.FechaEntrega), L.Cantidad, L.Precio,
         NombreSinCarpetasEDI(L.NombreArchivo).left(255), TextoTipoEntregaEDI(L.TipoEntrega),
         TextoSituacionProgramaEDI(L.SituacionPrograma)});
}

// Inserts a line of Numero: the values after the number and the line, the
// line number the greatest of the message plus one, drawn again after a key
// violation.
bool TGrabadorProgramasBD::InsertarLinea(const QString& Numero, const QString& Sentencia, QVariantList Valores)
{
    // The greatest line is read from the table only when the number changes or after a close;
    // further lines count on from memory.
    if (Numero != numeroLineas || siguienteLinea <= 0)
        siguienteLinea = SiguienteLinea(Numero);
    numeroLineas = Numero;
    // The number is prepended last and so ends up first, with the 0 behind it holding the place
    // that each attempt fills with its line number.
    Valores.prepend(0);
    Valores.prepend(Numero);
    for (int intento = 1;; ++intento) {
        const int linea = siguienteLinea;
        if (linea > kLineaMaxima) {
            MensajeAviso(QStringLiteral("El mensaje ") + Numero + QStringLiteral(" no admite más de ")
                         + QString::number(kLineaMaxima) + QStringLiteral(" líneas."));
            return false;
        }
        Valores[1] = linea;
        const fw::db::TDbResult r = c.Exec(Sentencia, Valores);
        if (r.Ok()) {
            // Moves on only after a successful insert, so a line that failed leaves its number to
            // the next one.
            siguienteLinea = linea + 1;
            ++lineasMensaje;
            return true;
        }
        // A number another station took meanwhile: the next after the
        // greatest stored now.
        if (r.Error.Class == fw::db::TDbErrorClass::KeyViolation && intento < TModuloDatos::IntentosNumeracion) {
            // The number must grow at each attempt, even if the query does not yet show the other
            // station's row. If 8 is refused and the greatest stored is 10, the next is 11; if the
            // query still sees 7 it offers 8 again, and 9 is taken instead.
            siguienteLinea = std::max(SiguienteLinea(Numero), linea + 1);
            continue;
        }
        MensajeAviso(QStringLiteral("Error grabando la linea ") + QString::number(linea)
                     + QStringLiteral(" del mensaje ") + Numero + MotivoFallo(r.Error));
        return false;
    }
}
