// The customer's EDI settings as they are kept: the FTP mailbox's password
// encrypted (data/SecretosCifrados.h), shown masked, in clear only for the
// connection.
#include "data/SecretosCifrados.h"
#include "edi/module/TMDOdette.h"
#include "platform/db/DbConnection.h"

namespace TMDOdette {

const QStringList& SecretosCadenaConexionEDI()
{
    static const QStringList s{QStringLiteral("ClaveAccesoFTP")};
    return s;
}

bool GuardarCadenaConexionEDI(int CodigoCliente, const QString& Texto)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    QString cifrada;
    try {
        cifrada = CifrarValoresSecretos(Texto, SecretosCadenaConexionEDI());
    } catch (const std::exception&) {
        return false; // no key to keep it with: nothing is written in clear
    }
    return c->Exec(QStringLiteral("UPDATE CLIENTE SET CadenaConexionEDI = ? WHERE Codigo = ?"), {cifrada, CodigoCliente})
        .Ok();
}

QString LeerCadenaConexionEDI(int CodigoCliente)
{
    QString cadena;
    if (fw::db::TDbConnection* c = Conexion())
        c->ReadRows(QStringLiteral("SELECT CadenaConexionEDI FROM CLIENTE WHERE Codigo = ?"), {CodigoCliente}, 1,
                    [&](const QVariant* v) { cadena = v[0].toString(); });
    return DescifrarValoresSecretos(cadena, SecretosCadenaConexionEDI());
}

QString MostrarCadenaConexionEDI(int CodigoCliente)
{
    return EnmascararValoresSecretos(LeerCadenaConexionEDI(CodigoCliente), SecretosCadenaConexionEDI());
}

} // namespace TMDOdette
