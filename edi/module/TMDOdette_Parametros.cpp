// The parameter row, the customer's EDI settings and the customer of a
// message.
#include "data/CompletarEstructura.h"
#include "data/ContextoDatos.h"
#include "edi/module/TMDOdette.h"
#include "edi/module/TMDOdetteExt.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"

namespace {

// The module's tables; a company made before one of them, or before one of
// the columns the module reads in the customers' tables, gains it.
const char* const kTablasEDI[] = {"PARAODET", "CFGEDI", "DELINS", "LDELINS", "CLIENTE", "DIRCCION", "CLIEARTI",
                                  "LOGEDI", "MONEDA", "ENVASE", "LPACKING", "ODETTE", "GAIADOC", "CENTRO"};

QString PrimerTexto(const QString& Sentencia, const QVariantList& Valores)
{
    fw::db::TDbConnection* c = TMDOdette::Conexion();
    if (!c)
        return QString();
    QString texto;
    c->ReadRows(Sentencia, Valores, 1, [&](const QVariant* v) { texto = v[0].toString(); });
    return texto;
}

// The customer's code as the number its column holds; nothing for a text
// that is not one.
bool CodigoClienteEntero(const QString& Texto, int& Codigo)
{
    bool ok = false;
    Codigo = Texto.trimmed().toInt(&ok);
    return ok;
}

// A LIKE pattern that matches the text itself: the pattern's own signs are
// escaped with "\".
QString PatronLiteral(const QString& Texto)
{
    QString r;
    r.reserve(Texto.size() + 4);
    for (const QChar ch : Texto) {
        if (ch == u'%' || ch == u'_' || ch == u'\\')
            r += u'\\';
        r += ch;
    }
    return r;
}

QString CodigoConfiguracionCliente(int CodigoCliente, const char* Clave)
{
    const QString cadena =
        PrimerTexto(QStringLiteral("SELECT CadenaConexionEDI FROM CLIENTE WHERE Codigo = ? ORDER BY Codigo LIMIT 1"),
                    {CodigoCliente});
    QString codigo;
    ValorParametro(QLatin1String(Clave), cadena, codigo);
    return codigo;
}

} // namespace

namespace TMDOdette {

fw::db::TDbConnection* Conexion()
{
    return ConexionEmpresaActiva();
}

void PrepararTablasEDI()
{
    CompletarTablasEmpresa(kTablasEDI);
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return;
    if (!c->Scalar(QStringLiteral("SELECT IdRegistro FROM PARAODET WHERE IdRegistro = 1")).isValid())
        c->Exec(QStringLiteral("INSERT INTO PARAODET (IdRegistro, ContadorEtiquetas) VALUES (1, 0)"));
}

QString ParametroEDI(const QString& Campo)
{
    // The field name is one of the program's own, never a file's value.
    return PrimerTexto(QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM PARAODET WHERE IdRegistro = 1"), {});
}

void GetCodigoClienteEDI(const QString& SuProveedor, const QString& PuntoDescarga, QString& CodigoCliente)
{
    if (TMDOdetteExt::EstaRedefinida(QStringLiteral("GetCodigoClienteEDI"))) {
        TMDOdetteExt::GetCodigoClienteEDI(SuProveedor, PuntoDescarga, CodigoCliente);
        return;
    }
    CodigoCliente.clear();
    if (SuProveedor.isEmpty() && PuntoDescarga.isEmpty())
        return;
    // An empty delivery point names no address and no mailbox: the steps
    // that look for one are left out, so that the customer is found by the
    // supplier code alone.
    const bool conPunto = !PuntoDescarga.isEmpty();
    const QString direccion = QStringLiteral("SELECT C.Codigo FROM CLIENTE C JOIN DIRCCION D ON C.Codigo = "
                                             "D.CodigoCliente WHERE %1D.Tipo = 'Envio' AND (D.CodigoDireccion = ? "
                                             "OR D.PuntoOperacional = ?) ORDER BY C.Codigo LIMIT 1");
    if (conPunto && !SuProveedor.isEmpty())
        CodigoCliente = PrimerTexto(direccion.arg(QStringLiteral("C.CodigoProveedor = ? AND ")),
                                    {SuProveedor, PuntoDescarga, PuntoDescarga});
    if (conPunto && CodigoCliente.isEmpty())
        CodigoCliente = PrimerTexto(direccion.arg(QString()), {PuntoDescarga, PuntoDescarga});
    if (CodigoCliente.isEmpty() && !SuProveedor.isEmpty())
        CodigoCliente =
            PrimerTexto(QStringLiteral("SELECT Codigo FROM CLIENTE WHERE CodigoProveedor = ? ORDER BY Codigo LIMIT 1"),
                        {SuProveedor});
    if (conPunto && CodigoCliente.isEmpty())
        CodigoCliente = PrimerTexto(QStringLiteral("SELECT Codigo FROM CLIENTE WHERE CadenaConexionEDI LIKE ? "
                                                   "ESCAPE '\\' ORDER BY Codigo LIMIT 1"),
                                    {u'%' + PatronLiteral(QStringLiteral("NumeroBuzonPVA=") + PuntoDescarga) + u'%'});
}

void GetCodigoConfigEDICliente(const QString& NombreArchivo, const QString& Tipo, QString& Codigo, const QString& CIF,
                               const QString& CodigoCliente, const QString& Formato)
{
    Codigo.clear();
    QString cadena;
    if (Formato == QLatin1String("NexMart")) {
        SeccionTexto(QStringLiteral("NEXMART"), ParametroEDI(QStringLiteral("CfgEDI")), cadena);
    } else if (!CodigoCliente.isEmpty()) {
        int codigo = 0;
        if (!CodigoClienteEntero(CodigoCliente, codigo))
            return;
        cadena = PrimerTexto(
            QStringLiteral("SELECT CadenaConexionEDI FROM CLIENTE WHERE Codigo = ? ORDER BY Codigo LIMIT 1"), {codigo});
    } else {
        QString cif = CIF;
        // The tax id of the file's own name (ORDERS_1_B12345678.EDI): a
        // folder of the path with a "_" in its name must not move the token.
        if (cif.isEmpty()) {
            const QString nombre =
                NombreArchivo.mid(std::max(NombreArchivo.lastIndexOf(u'\\'), NombreArchivo.lastIndexOf(u'/')) + 1);
            cif = nombre.section(u'_', 2, 2).section(u'.', 0, 0);
        }
        if (cif.isEmpty())
            return;
        cadena = PrimerTexto(
            QStringLiteral("SELECT CadenaConexionEDI FROM CLIENTE WHERE CIF = ? ORDER BY Codigo LIMIT 1"), {cif});
    }
    if (cadena.isEmpty())
        return;
    const auto valor = [&](const char* Clave) { ValorParametro(QLatin1String(Clave), cadena, Codigo); };
    if (Tipo == QLatin1String("Pedidos")) {
        if (Formato == QLatin1String("NexMart"))
            return valor("CodigoConfigNexMartPedidos");
        QString tipo;
        if (Formato == QLatin1String("EDIFACT"))
            GetTipoMensajeUNH(NombreArchivo, tipo);
        else if (Formato == QLatin1String("X12"))
            GetTipoMensajeX12(NombreArchivo, tipo);
        const bool cerrado = (Formato == QLatin1String("EDIFACT")
                              && (tipo == QLatin1String("ORDERS") || tipo == QLatin1String("DELJIT")))
                             || (Formato == QLatin1String("X12") && tipo == QLatin1String("850"));
        return valor(cerrado ? "CodigoConfigEDIPedidosCerrados" : "CodigoConfigEDIPedidosAbiertos");
    }
    if (Tipo == QLatin1String("RespuestaPedidos"))
        return valor("CodigoConfigEDIRespuestaPedidos");
    if (Tipo == QLatin1String("Expediciones"))
        return valor("CodigoConfigEDIExpediciones");
    if (Tipo == QLatin1String("Facturas"))
        return valor(Formato == QLatin1String("NexMart") ? "CodigoConfigNexMartFacturas" : "CodigoConfigEDIFacturas");
}

void GetTipoMensajeExpediciones(int CodigoCliente, QString& TipoMensaje)
{
    TipoMensaje.clear();
    const QString codigo = CodigoConfiguracionCliente(CodigoCliente, "CodigoConfigEDIExpediciones");
    if (!codigo.isEmpty())
        TipoMensaje = PrimerTexto(QStringLiteral("SELECT TipoMensaje FROM CFGEDI WHERE Codigo = ?"), {codigo});
}

void GetFormatoMensajeRespuestaPedidos(int CodigoCliente, QString& FormatoMensaje)
{
    FormatoMensaje.clear();
    const QString codigo = CodigoConfiguracionCliente(CodigoCliente, "CodigoConfigEDIRespuestaPedidos");
    if (!codigo.isEmpty())
        FormatoMensaje = PrimerTexto(QStringLiteral("SELECT FormatoMensaje FROM CFGEDI WHERE Codigo = ?"), {codigo});
}

} // namespace TMDOdette
