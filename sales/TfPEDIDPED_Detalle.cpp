// The order-line query's rows as they are shown and detailed: the article
// with its version, and whether the current row is a forecast (whose
// shipped detail covers its whole order).
#include "sales/TfPEDIDPED.h"

#include "data/TZRBDBGrid.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemDataSet.h"
#include "warehouse/TMDAlmacen.h"

void TfPEDIDPED::MostrarArticuloConVersion()
{
    // Under version control an article with a version reads "code - version".
    DBGrid1->OnTextoCelda = [](fw::dataset::TDataSet& D, const fw::dataset::TField& Campo) -> QString {
        if (Campo.FieldName().compare(QLatin1String("CodigoArticulo"), Qt::CaseInsensitive) != 0 || !MDAlmacen
            || !MDAlmacen->ControlVersion())
            return QString();
        const QString version = D.FieldByName(QStringLiteral("Version"))->AsString().trimmed();
        return version.isEmpty() ? QString() : Campo.AsString().trimmed() + QStringLiteral(" - ") + version;
    };
}

bool TfPEDIDPED::EsFilaPrevista() const
{
    return ClientDataSet1->Active() && !ClientDataSet1->IsEmpty()
           && ClientDataSet1->FieldByName(QStringLiteral("Estado"))->AsString().trimmed() == QLatin1String("Previsto");
}
