#pragma once
// "Listado de Gamas de Control": control ranges with their lines and their
// history, over the templates of type "Gama Control": by range code, by
// article (the ranges each article names, one document per article when
// grouped, else the article right-aligned in 30 characters before the
// range code) or for the work-order operations listed in the memo. A range
// met twice in one listing (two operations or an article naming it twice)
// prints once.
#include "quality/TfListadoCalidad.h"

#include <QSet>

class QCheckBox;
class QPlainTextEdit;

class TfCALILGAM : public TfListadoCalidad {
    Q_OBJECT
public:
    explicit TfCALILGAM(QWidget* Parent = nullptr);
    static QString Titulo() { return QStringLiteral("Listado de Gamas de Control"); }

    QLineEdit* DesdeGama = nullptr;
    QLineEdit* HastaGama = nullptr;
    QLineEdit* DesdeArticulo = nullptr;
    QLineEdit* HastaArticulo = nullptr;
    QCheckBox* IncorporarDescripcionAmpliada = nullptr;
    QCheckBox* AgruparPorArticulo = nullptr;
    QCheckBox* ImprimirDocumentos = nullptr;
    QPlainTextEdit* Documentos = nullptr;

    // The key of a range listed by article without grouping.
    static QString PrefijoArticulo(const QString& CodigoArticulo, const QString& CodigoGama);

    // Double-click on the operations memo: an open operation chosen in the
    // general search added as a new line ("order/sequence").
    Q_INVOKABLE void DocumentosDblClick(QObject* Sender = nullptr);

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    QString DefinicionCabecera() const override;
    QString DefinicionLineas() const override;
    QString CamposMaestros() const override { return QStringLiteral("Prefijo"); }
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;

private:
    // Writes one range: its header unless SinCabecera, its lines under
    // PrefijoLineas (numbered on when NumeracionCorrida); nothing when it
    // was already listed under the key Prefijo.
    void EscribirGama(TfVAZEROVE& Impresion, const TFilaListado& Gama, const QString& Prefijo,
                      const QString& PrefijoLineas, bool SinCabecera, bool NumeracionCorrida);
    void EscribirCabecera(TZRBTable& Cabecera, const TFilaListado& Gama, const QString& Prefijo);

    QSet<QString> fEscritas;
    int fLinea = 0;
};
