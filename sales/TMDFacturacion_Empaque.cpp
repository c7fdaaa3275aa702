// The packing list proposed for a delivery note: one LPACKING row per
// package.
#include "sales/TMDFacturacion.h"

#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

#include <QApplication>
#include <QHash>
#include <cmath>

namespace tmdFacturacionEmpaque {

// One line of the note (or one group of lines) to be packed.
struct TOrigenEmpaque {
    int Linea = 0;
    QString Articulo, Version, Lote;
    double Cantidad = 0, MasaNeta = 0, PorEnvase = 0;
    int EnvasesContenedor = 0;
    QString Envase, Contenedor;
};

double NumeroEmpaque(const QVariant& v)
{
    return fw::db::NumeroDeValor(v);
}

// The customer's agreement's value when it is set, else the article's.
double ValorAcordado(const QVariant& Acuerdo, const QVariant& Articulo)
{
    const double a = NumeroEmpaque(Acuerdo);
    return a != 0 ? a : NumeroEmpaque(Articulo);
}

QString TextoAcordado(const QVariant& Acuerdo, const QVariant& Articulo)
{
    const QString a = Acuerdo.toString().trimmed();
    return a.isEmpty() ? Articulo.toString().trimmed() : a;
}

} // namespace tmdFacturacionEmpaque

using namespace tmdFacturacionEmpaque;

void TMDFacturacion::GenerarListaEmpaque(int NumeroAlbaran)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return;
    QString agrupar;
    MensajeConfirmacion(
        QStringLiteral("¿Desea agrupar los datos de las líneas con el mismo Código de Artículo y Número de Lote?"),
        QStringLiteral("NO"), agrupar);

    QList<TOrigenEmpaque> origenes;
    QHash<QString, qsizetype> grupos;
    c->ReadRows(
        QStringLiteral("SELECT L.Linea, L.CodigoArticulo, L.Version, L.NumeroLote, L.Cantidad, A.MasaNeta, "
                       "CA.CantidadPorEnvase, A.CantidadPorEnvase, CA.CantidadEnvasesContenedor, "
                       "A.CantidadEnvasesContenedor, CA.CodigoEnvase, A.CodigoEnvase, CA.CodigoEnvaseContenedor, "
                       "A.CodigoEnvaseContenedor FROM LALBARAN L JOIN ALBARAN AL ON AL.NumeroAlbaran = L.NumeroAlbaran "
                       "LEFT JOIN ARTICULO A ON A.Codigo = L.CodigoArticulo LEFT JOIN CLIEARTI CA ON CA.CodigoCliente "
                       "= AL.CodigoCliente AND CA.CodigoArticulo = L.CodigoArticulo WHERE L.NumeroAlbaran = ? ORDER "
                       "BY L.Linea"),
        {NumeroAlbaran}, 14, [&](const QVariant* v) {
            TOrigenEmpaque o;
            o.Linea = int(NumeroEmpaque(v[0]));
            o.Articulo = v[1].toString().trimmed();
            o.Version = v[2].toString().trimmed();
            o.Lote = v[3].toString().trimmed();
            o.Cantidad = NumeroEmpaque(v[4]);
            o.MasaNeta = NumeroEmpaque(v[5]);
            o.PorEnvase = ValorAcordado(v[6], v[7]);
            o.EnvasesContenedor = int(ValorAcordado(v[8], v[9]));
            o.Envase = TextoAcordado(v[10], v[11]);
            o.Contenedor = TextoAcordado(v[12], v[13]);
            if (agrupar == QLatin1String("SI")) {
                const QString clave = o.Articulo + u'\x1f' + o.Version + u'\x1f' + o.Lote;
                const auto it = grupos.constFind(clave);
                if (it != grupos.cend()) {
                    origenes[it.value()].Cantidad += o.Cantidad;
                    return;
                }
                grupos.insert(clave, origenes.size());
            }
            origenes << o;
        });

    QHash<QString, std::pair<double, QString>> envases;
    const auto envase = [&](const QString& Codigo) {
        const auto it = envases.constFind(Codigo);
        if (it != envases.cend())
            return it.value();
        std::pair<double, QString> e{0, QString()};
        c->ReadRows(QStringLiteral("SELECT Peso, Medidas FROM ENVASE WHERE Codigo = ?"), {Codigo}, 2,
                    [&](const QVariant* v) {
                        e = {NumeroEmpaque(v[0]), v[1].toString()};
                    });
        envases.insert(Codigo, e);
        return e;
    };

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The note's earlier packing rows give way to the new ones in the same
    // transaction; a row that cannot be written is skipped.
    if (c->BeginTransaction()) {
        bool ok = c->Exec(QStringLiteral("DELETE FROM LPACKING WHERE NumeroAlbaran = ?"), {NumeroAlbaran}).Ok();
        int fila = 1, paquete = 1, contenedor = 1, enContenedor = 1;
        for (const TOrigenEmpaque& o : origenes) {
            if (!ok)
                break;
            const double tamano = o.PorEnvase > 0 ? o.PorEnvase : o.Cantidad;
            const std::pair<double, QString> datosEnvase = envase(o.Envase);
            const std::pair<double, QString> datosContenedor = envase(o.Contenedor);
            double resto = o.Cantidad;
            do {
                const int numeroPaquete = paquete;
                const int numeroContenedor = o.EnvasesContenedor != 0 ? contenedor : 0;
                if (o.EnvasesContenedor != 0 && o.EnvasesContenedor == enContenedor) {
                    enContenedor = 0;
                    ++contenedor;
                }
                ++paquete;
                ++enContenedor;
                const double cantidad = resto > tamano ? tamano : resto;
                resto -= cantidad;
                c->Exec(QStringLiteral("INSERT INTO LPACKING (NumeroAlbaran, Linea, LineaAlbaran, NumeroEnvase, "
                                       "NumeroEnvaseContenedor, CodigoEnvase, CodigoEnvaseContenedor, Cantidad, "
                                       "PesoNeto, MedidasEnvase, PesoEnvase, MedidasEnvaseContenedor, "
                                       "PesoEnvaseContenedor) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {NumeroAlbaran, fila, o.Linea, numeroPaquete, numeroContenedor, o.Envase, o.Contenedor,
                         cantidad, o.MasaNeta * cantidad, datosEnvase.second, datosEnvase.first, datosContenedor.second,
                         datosContenedor.first});
                ++fila;
            } while (std::fabs(resto) > 0.00001);
        }
        if (!ok || !c->Commit())
            c->Rollback();
    }
    CalcularPesosPackingList(NumeroAlbaran);
    QApplication::restoreOverrideCursor();
}
