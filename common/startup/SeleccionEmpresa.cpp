// The plain company choice: a list in the prompt's text, the code typed.
#include "common/startup/SeleccionEmpresa.h"

#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/widgets/MessageService.h"

#include <QHash>
#include <exception>

QList<int> CodigosFiltroEmpresas(const QString& Filtro)
{
    QList<int> codigos;
    const int abre = Filtro.indexOf(u'(');
    const int cierra = Filtro.lastIndexOf(u')');
    if (abre < 0 || cierra < abre)
        return codigos;
    for (const QString& parte : Filtro.mid(abre + 1, cierra - abre - 1).split(u',')) {
        bool ok = false;
        const int codigo = parte.trimmed().toInt(&ok);
        if (ok && !codigos.contains(codigo))
            codigos << codigo;
    }
    return codigos;
}

QVariant ElegirEmpresa(const QString& Filtro, TZRBDatabase* General)
{
    const QList<int> codigos = CodigosFiltroEmpresas(Filtro);
    if (codigos.isEmpty())
        return QVariant();
    // The names are read whole and matched here: the codes come from the
    // user's profile and are never written into the statement.
    QHash<int, QString> nombres;
    if (General && General->Connected()) {
        try {
            TZRBQuery q;
            q.SetConnection(General);
            q.SetSQLText(QStringLiteral("SELECT Codigo, Nombre FROM EMPRESA ORDER BY Codigo"));
            q.Open();
            for (; !q.Eof(); q.Next())
                nombres.insert(q.FieldByName(QStringLiteral("Codigo"))->AsInteger(),
                               q.FieldByName(QStringLiteral("Nombre"))->AsString());
        } catch (const std::exception&) {
            // Without the names the codes alone are offered.
            fw::dataset::FalloTolerado("company names unavailable: the codes alone are offered");
        }
    }
    QString texto = QStringLiteral("Empresas disponibles:\n");
    for (int codigo : codigos) {
        texto += QString::number(codigo);
        if (nombres.contains(codigo))
            texto += QStringLiteral(" - ") + nombres.value(codigo);
        texto += u'\n';
    }
    texto += QStringLiteral("\nIntroduzca el código de la empresa: ");
    QString respuesta;
    fw::ui::TMessageService::Instance().Mensaje(QStringLiteral("P"), texto, respuesta, QString());
    bool ok = false;
    const int codigo = respuesta.trimmed().toInt(&ok);
    return ok ? QVariant(codigo) : QVariant();
}
